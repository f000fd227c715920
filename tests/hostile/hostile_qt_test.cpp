// The hostile files shown by the Qt host, offscreen: each loaded into the main dialog's "Ostrel"
// popup, the bar drawn, the popup opened and painted when it holds at most 10,000 entries (and a
// deep one opened some levels down), then removed and cleared, with no menu left behind.

#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "platform/menu.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "platform/testing/test_resources.h"
#include "tests/hostile/hostile_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/qt/qt_test_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using test_support::ScratchDir;

using hostile::HostileFile;

// How many levels of a deep tree are opened one inside the other.
constexpr int OPENED_LEVELS = 40;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("OstrelDemo") {}
};
TestApp theApp;

// The main dialog's template and menu bar; `onShown` runs once it is up, then it ends.
class HostileDialog : public CDialog {
public:
    HostileDialog() : CDialog(IDD_MAIN_DIALOG) {}

    std::function<void(HostileDialog&)> onShown;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        QTimer::singleShot(0, [this] {
            if (onShown)
                onShown(*this);
            EndDialog(IDOK);
        });
        return TRUE;
    }
};

// Opens menu at the given place as a click would and waits until it is up and painted.
bool OpenAndPaint(QMenu* menu, const QPoint& at)
{
    menu->popup(at);
    if (!qt_test::WaitFor([menu] { return menu->isVisible(); }, 20000))
        return false;
    return !menu->grab().isNull();
}

void CloseAll()
{
    while (QWidget* pPopup = QApplication::activePopupWidget())
        pPopup->close();
    QApplication::processEvents();
}

class HostileOnQt : public ::testing::TestWithParam<HostileFile> {
protected:
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
};

TEST_P(HostileOnQt, ShownOpenedRemovedAndCleared)
{
    const HostileFile& row = GetParam();
    ScratchDir dir;
    const std::string path = row.make(dir);
    const std::size_t nMenusBefore = platform::LiveMenuCount();

    HostileDialog dialog;
    theApp.m_pMainWnd = &dialog;
    dialog.onShown = [&](HostileDialog& self) {
        CConfigMenu config;
        ASSERT_EQ(config.Load(path), row.bLoads);
        if (row.bLoads) {
            ASSERT_EQ(hostile::TreeProblems(row, path, config), "");
        }
        const std::size_t nTop = config.GetRoot().m_children.size();
        EXPECT_EQ(config.AddToMenuBar(1), nTop > 0);

        QMenuBar* bar = qt_test::Host().MenuBar(self.GetSafeHwnd());
        ASSERT_NE(bar, nullptr);
        const int nBarEntries = nTop > 0 ? 2 : 1;
        ASSERT_TRUE(qt_test::WaitFor([&] { return bar->actions().size() == nBarEntries; }));
        EXPECT_FALSE(bar->grab().isNull()) << "the bar is drawn";
        if (nTop > 0) {
            QAction* ostrel = bar->actions().value(1);
            ASSERT_EQ(ostrel->text(), "Ostrel");
            ASSERT_NE(ostrel->menu(), nullptr);
            // The model holds the whole tree, however large.
            const std::optional<platform::MenuEntry> entry = platform::ReadMenuEntry(GetMenu(self.GetSafeHwnd()), 1);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(hostile::CompareMenu(entry->popup, config.GetRoot()), "");
            if (nTop <= hostile::MAX_OPENED_ENTRIES) {
                QMenu* menu = ostrel->menu();
                ASSERT_TRUE(OpenAndPaint(menu, bar->mapToGlobal(bar->actionGeometry(ostrel).bottomLeft())));
                EXPECT_EQ(static_cast<std::size_t>(menu->actions().size()), nTop);
                // Down a deep tree, one popup inside the other, while the first entry is a
                // branch that holds something.
                const CMenuBranch* pBranch = &config.GetRoot();
                for (int nLevel = 0; nLevel < OPENED_LEVELS; ++nLevel) {
                    const auto* pFirst = dynamic_cast<const CMenuBranch*>(pBranch->m_children.front().get());
                    QMenu* sub = menu->actions().first()->menu();
                    if (pFirst == nullptr || pFirst->m_children.empty() || sub == nullptr)
                        break;
                    const QRect place = menu->actionGeometry(menu->actions().first());
                    ASSERT_TRUE(OpenAndPaint(sub, menu->mapToGlobal(place.topRight()))) << "level " << nLevel;
                    EXPECT_EQ(static_cast<std::size_t>(sub->actions().size()), pFirst->m_children.size());
                    menu = sub;
                    pBranch = pFirst;
                }
                CloseAll();
            }
        }
        EXPECT_EQ(config.RemoveFromMenuBar(), nTop > 0);
        EXPECT_TRUE(qt_test::WaitFor([&] { return bar->actions().size() == 1; }));
        config.Clear();
        EXPECT_EQ(config.AddToMenuBar(1), false) << "nothing left to attach";
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    theApp.m_pMainWnd = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(platform::LiveMenuCount(), nMenusBefore) << "a menu was left behind";
}

std::string RowName(const ::testing::TestParamInfo<HostileFile>& info) { return hostile::TestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Files, HostileOnQt, ::testing::ValuesIn(hostile::Files()), RowName);

} // namespace
