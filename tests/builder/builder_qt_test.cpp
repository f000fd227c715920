// The Ostrel popup as a person meets it: the main dialog shown by the Qt host (offscreen), its
// menu bar carrying "Ostrel" right of "&Menu", entries and a nested branch with their balls,
// and a chosen entry reaching the dialog as its command, also from far down a large tree.

#include "command_dialog.h"
#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/qt/qt_test_support.h"
#include "tests/support/scratch_dir.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using qt_test::ActionNamed;
using qt_test::WaitFor;

// The program's resources for every test; the Qt test support's main installs the host.
class ProgramResources final : public ::testing::Environment {
public:
    void SetUp() override { platform::SetResources(&ostrel::Resources()); }
    void TearDown() override { platform::SetResources(nullptr); }
};
[[maybe_unused]] ::testing::Environment* const g_resources =
    ::testing::AddGlobalTestEnvironment(new ProgramResources);

const char* const kTree = "ITEM Alpha\r\n"
                          "FUNCTION message_box\r\n"
                          "SEPARATOR\r\n"
                          "BEGIN_BRANCH\r\n"
                          "BRANCH_NAME Dialogs\r\n"
                          "ITEM Item\r\n"
                          "BEGIN_BRANCH\r\n"
                          "BRANCH_NAME Deeper\r\n"
                          "ITEM Query\r\n"
                          "END_BRANCH\r\n"
                          "END_BRANCH\r\n"
                          "ITEM 42nd\r\n";

// The main dialog's template and menu, the tree attached at start, every item command recorded.
class OstrelDialog : public CDialog {
public:
    OstrelDialog() : CDialog(IDD_MAIN_DIALOG) {}

    std::function<void(OstrelDialog&)> onShown;
    std::vector<UINT> commands;
    bool popupOpenAtCommand = false;
    CConfigMenu config;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        const test_support::ScratchDir dir;
        EXPECT_TRUE(config.Load(dir.Write("tree.dat", kTree)));
        EXPECT_TRUE(config.AddToMenuBar(1));
        QTimer::singleShot(0, [this] {
            if (onShown)
                onShown(*this);
            EndDialog(IDOK);
        });
        return TRUE;
    }

    void OnItemCommand(UINT command)
    {
        commands.push_back(command);
        popupOpenAtCommand = QApplication::activePopupWidget() != nullptr;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnCommandRangeEntry<&OstrelDialog::OnItemCommand>(FIRST_ITEM_COMMAND, FIRST_ITEM_COMMAND + 100),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("OstrelDemo") {}
};
TestApp theApp;

// Shown as a menu shows it: populated on its way up.
QMenu* Opened(QAction* action)
{
    if (action == nullptr || action->menu() == nullptr)
        return nullptr;
    QMenu* menu = action->menu();
    emit menu->aboutToShow();
    return menu;
}

// The colour at the centre of the entry's icon, or nothing without icon.
std::optional<QRgb> IconCentre(const QAction* action)
{
    if (action->icon().isNull())
        return std::nullopt;
    // At the size a menu asks for, where the ball stands unscaled in the middle.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const QImage image = action->icon().pixmap(size, size).toImage();
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

// The centre colour of a ball bitmap resource, decoded without Qt.
QRgb BallCentre(int id)
{
    const auto image = platform::DecodeBitmapFile(platform::FindBitmapResource(id)->bytes);
    return image->pixels[static_cast<std::size_t>(image->height / 2 * image->width + image->width / 2)] & 0xFFFFFF;
}

TEST(OstrelPopupOnQt, MenuBarShowsTheTreeWithBallsAndDeliversTheChosenCommand)
{
    OstrelDialog dialog;
    theApp.m_pMainWnd = &dialog;
    dialog.onShown = [](OstrelDialog& self) {
        QMenuBar* bar = qt_test::Host().MenuBar(self.GetSafeHwnd());
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> top = bar->actions();
        ASSERT_EQ(top.size(), 2);
        EXPECT_EQ(top[0]->text(), "&Menu");
        EXPECT_EQ(top[1]->text(), "Ostrel");

        QMenu* ostrel = Opened(top[1]);
        ASSERT_NE(ostrel, nullptr);
        const QList<QAction*> entries = ostrel->actions();
        ASSERT_EQ(entries.size(), 4);
        EXPECT_EQ(entries[0]->text(), "Alpha");
        EXPECT_TRUE(entries[1]->isSeparator());
        EXPECT_EQ(entries[2]->text(), "Dialogs");
        EXPECT_EQ(entries[3]->text(), "42nd");
        EXPECT_EQ(IconCentre(entries[0]), BallCentre(IDB_BALL_GREEN));
        EXPECT_FALSE(IconCentre(entries[3])) << "a digit gets no ball";

        QMenu* dialogs = Opened(entries[2]);
        ASSERT_NE(dialogs, nullptr);
        QAction* item = ActionNamed(dialogs, "Item");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(IconCentre(item), BallCentre(IDB_BALL_ORANGE));
        QMenu* deeper = Opened(ActionNamed(dialogs, "Deeper"));
        ASSERT_NE(deeper, nullptr);
        QAction* query = ActionNamed(deeper, "Query");
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(IconCentre(query), BallCentre(IDB_BALL_RED));
        EXPECT_TRUE(query->isEnabled());

        query->trigger();
        EXPECT_TRUE(WaitFor([&] { return !self.commands.empty(); }));
    };

    EXPECT_EQ(dialog.DoModal(), IDOK);

    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0], static_cast<UINT>(FIRST_ITEM_COMMAND + 2)) << "Query is item 2";
    EXPECT_FALSE(dialog.popupOpenAtCommand);
    theApp.m_pMainWnd = nullptr;
}

TEST(OstrelPopupOnQt, RemovingThePopupTakesItOffTheShownBar)
{
    OstrelDialog dialog;
    theApp.m_pMainWnd = &dialog;
    dialog.onShown = [](OstrelDialog& self) {
        QMenuBar* bar = qt_test::Host().MenuBar(self.GetSafeHwnd());
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->actions().size(), 2);
        EXPECT_TRUE(self.config.RemoveFromMenuBar());
        EXPECT_TRUE(WaitFor([&] { return bar->actions().size() == 1; }));
        EXPECT_EQ(bar->actions().value(0)->text(), "&Menu");
    };

    EXPECT_EQ(dialog.DoModal(), IDOK);
    theApp.m_pMainWnd = nullptr;
}

// ---- [SECTION] items far down a large tree

// The command dialog as the Qt host shows it; `onShown` runs inside its modal loop.
class QtCommandDlg : public command_test::CCommandDlg {
public:
    using CCommandDlg::CCommandDlg;

    std::function<void(QtCommandDlg&)> onShown;

    BOOL OnInitDialog() override
    {
        CCommandDlg::OnInitDialog();
        QTimer::singleShot(0, [this] {
            if (onShown)
                onShown(*this);
            EndDialog(IDOK);
        });
        return TRUE;
    }
};

class LargeTreeOnQt : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_config = new CConfigMenu();
        const test_support::ScratchDir dir;
        s_config->Load(dir.Write("large.dat", command_test::SpreadTreeText(kItems)));
    }
    static void TearDownTestSuite()
    {
        delete s_config;
        s_config = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_config->GetLastId(), kItems - 1); }
    void TearDown() override { theApp.m_pMainWnd = nullptr; }

    // Everything posted so far has been delivered once a marker posted after it arrives.
    static void DeliverPostedSoFar(QtCommandDlg& dialog)
    {
        PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, ID_MENU_LOAD, 0);
        EXPECT_TRUE(WaitFor([&] { return !dialog.log.empty() && dialog.log.back() == "Load"; }));
        dialog.log.pop_back();
    }

    static constexpr int kItems = 83101;
    static CConfigMenu* s_config;
};

CConfigMenu* LargeTreeOnQt::s_config = nullptr;

// The entry of item n, its popups opened one by one as a person would open them.
QAction* ItemAction(QMenu* ostrel, int n)
{
    QMenu* menu = ostrel;
    const std::vector<std::string> path = command_test::PathToItem(n);
    for (std::size_t i = 0; i + 1 < path.size() && menu != nullptr; ++i)
        menu = Opened(ActionNamed(menu, QString::fromStdString(path[i])));
    return menu != nullptr ? ActionNamed(menu, QString::fromStdString(path.back())) : nullptr;
}

TEST_F(LargeTreeOnQt, ItemsChosenFromTheMenuBarReachOnlyTheirOwnHandler)
{
    QtCommandDlg dialog(*s_config);
    theApp.m_pMainWnd = &dialog;
    std::vector<command_test::ChoiceCase> cases;
    for (int item = 65536; item <= 65636; ++item)
        cases.push_back({item, ""});
    cases.insert(cases.end(), command_test::ChoiceCases().begin(), command_test::ChoiceCases().end());
    dialog.onShown = [&](QtCommandDlg& self) {
        for (const command_test::ChoiceCase& c : cases) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            QMenuBar* bar = qt_test::Host().MenuBar(self.GetSafeHwnd());
            ASSERT_NE(bar, nullptr);
            QMenu* ostrel = Opened(ActionNamed(bar, "Ostrel"));
            ASSERT_NE(ostrel, nullptr) << "the tree has left the menu bar";
            QAction* item = ItemAction(ostrel, c.item);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled()) << "shown as any other item";
            self.log.clear();
            item->trigger();
            DeliverPostedSoFar(self);
            EXPECT_EQ(self.log, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        }
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

void Press(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Once the right-click popup is open, walks down `path` with the keyboard and chooses its last
// entry; the popup's nested menus open one at a time, never all of the tree.
void ChooseInPopupWhenOpen(std::vector<std::string> path)
{
    QTimer::singleShot(0, [path] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (std::size_t i = 0; menu != nullptr && i < path.size(); ++i) {
            QAction* action = ActionNamed(menu, QString::fromStdString(path[i]));
            if (action == nullptr)
                break;
            menu->setActiveAction(action);
            if (i + 1 == path.size()) {
                Press(menu, Qt::Key_Return);
                return;
            }
            Press(menu, Qt::Key_Right);
            QMenu* sub = action->menu();
            if (!WaitFor([&] { return sub->isVisible(); }))
                break;
            menu = sub;
        }
        ADD_FAILURE() << "could not walk the popup to " << path.back();
        qt_test::CloseMenus();
    });
}

TEST_F(LargeTreeOnQt, ItemsChosenFromTheRightClickPopupReachOnlyTheirOwnHandler)
{
    QtCommandDlg dialog(*s_config);
    theApp.m_pMainWnd = &dialog;
    const command_test::ChoiceCase cases[] = {{17537, ""}, {65536, ""}, {75200, ""}, {100, "item 100"}};
    dialog.onShown = [&](QtCommandDlg& self) {
        for (const command_test::ChoiceCase& c : cases) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            self.log.clear();
            ChooseInPopupWhenOpen(command_test::PathToItem(c.item));
            SendMessageA(self.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
            DeliverPostedSoFar(self);
            EXPECT_EQ(self.log, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        }
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

} // namespace
