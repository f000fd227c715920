// The menu model becomes Qt menus: order, texts, separators, marks and state; nested popups
// built only when they open; mnemonics from the keyboard; chosen entries reach the window after
// the menu has closed; tracked popups and the system menu; what a menu opened by the keyboard or
// by the mouse highlights.

#include "qt_test_support.h"

#include "platform/bitmaps.h"
#include "platform/menu.h"
#include "platform/testing/test_resources.h"
#include "platform/window_menu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace platform;
using qt_test::CloseMenus;
using qt_test::kWindowStyle;
using qt_test::Message;
using qt_test::OpenPopup;
using qt_test::TestWindow;
using qt_test::WhenPopup;

// The dialog and the red bitmap share the number 102 without clashing, because each kind of
// resource sits in its own list of the ResourceSet.
constexpr int kDialog = 102;
constexpr int kGreenBitmap = 100;
constexpr int kRedBitmap = 102;
// IconColour is compared with these two values for exact equality, so a bitmap that is blended or
// tinted on its way to the icon fails the content test.
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kRed = RGB(230, 20, 0);

// The order of the members matters. They are initialised from top to bottom and the constructor
// body runs last, so the bitmaps are loaded once m_resources is in place. On the way out the
// destructor body deletes them while m_resources still exists, and then the members go in reverse
// order.
class MenuWidgets : public ::testing::Test {
protected:
    MenuWidgets()
    {
        m_green = LoadBitmapA(kGreenBitmap);
        m_red = LoadBitmapA(kRedBitmap);
    }
    ~MenuWidgets() override
    {
        DeleteObject(m_green);
        DeleteObject(m_red);
    }

    std::vector<DialogTemplate> m_dialogs = {
        {kDialog, "Menus", 0, 0, 200, 100, kWindowStyle, "MS Sans Serif", 8, 0,
         {{ControlKind::DefPushButton, IDOK, "OK", 0, 140, 7, 50, 14, WS_TABSTOP}}}};
    // Both byte vectors must stay above m_bitmaps, whose initialiser reads them; below it they
    // would be read before they were constructed.
    std::vector<unsigned char> m_greenBytes = platform::testing::MakeBitmapFile(12, 12, kGreen);
    std::vector<unsigned char> m_redBytes = platform::testing::MakeBitmapFile(12, 12, kRed);
    std::vector<ImageResource> m_bitmaps = {{kGreenBitmap, m_greenBytes}, {kRedBitmap, m_redBytes}};
    ResourceSet m_set{m_dialogs, {}, {}, m_bitmaps, {}};
    // Declared after m_set, which it is built from, and destroyed before it, so the set outlives
    // its registration.
    platform::testing::ScopedResources m_resources{m_set};
    HBITMAP m_green = nullptr;
    HBITMAP m_red = nullptr;
};

// The ids differ from one another, so the wParam of a WM_COMMAND or the result of a tracked popup
// names exactly one entry. "Fish && Chips" has id 0 and is there for its text.
constexpr UINT kLoad = 100, kRemove = 101, kChecked = 102, kBall = 103, kTwoChecked = 104,
               kTwoUnchecked = 105, kInner = 106, kDirect = 107;

// "&Menu" with every kind of entry, and a command straight on the bar.
MenuHandle BuildBar(HBITMAP green, HBITMAP red)
{
    // The tests address the entries of "&Menu" by position, separator included: 0 Load, 1 the
    // separator, 2 Remove, 3 Checked, 4 Ball, 5 Two checked, 6 Two unchecked, 7 More, 8 Fish &&
    // Chips. Inserting an entry shifts the positions used here, the 7 that finds "M&ore" and the
    // counts of 9 and 8 in the refill test.
    MenuHandle bar = CreateMenu();
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kLoad, "&Load...\tCtrl+L");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, kRemove, "&Remove");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, kChecked, "&Checked");
    AppendMenuA(menu, MF_STRING, kBall, "&Ball");
    // Position 4 is the fifth entry because the separator counts as one. The same bitmap serves
    // both states, so this entry shows green whether or not it is checked.
    SetMenuItemBitmaps(menu, 4, MF_BYPOSITION, green, green);
    AppendMenuA(menu, MF_STRING | MF_CHECKED, kTwoChecked, "Two checked");
    // The unchecked bitmap comes first and the checked one second. This entry carries MF_CHECKED
    // and must show red, while its twin at position 6 gets the same pair without the flag and must
    // show green. Swapping the arguments would exchange the two colours.
    SetMenuItemBitmaps(menu, 5, MF_BYPOSITION, green, red);
    AppendMenuA(menu, MF_STRING, kTwoUnchecked, "Two unchecked");
    SetMenuItemBitmaps(menu, 6, MF_BYPOSITION, green, red);
    MenuHandle more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, kInner, "&Inner");
    // With MF_POPUP the id parameter carries the handle of the submenu, hence the cast.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "M&ore");
    // A doubled ampersand stands for a literal one, so this entry has no mnemonic. Its text has to
    // reach Qt with both ampersands, since Qt reads them the same way.
    AppendMenuA(menu, MF_STRING, 0, "Fish && Chips");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "&Menu");
    AppendMenuA(bar, MF_STRING, kDirect, "&Direct");
    return bar;
}

// Gives nullopt for an entry without an icon, so a row can state "no icon" and "this colour" in
// one column. The pixmap is asked for at 12 by 12, the size of the bitmaps made by the fixture.
std::optional<COLORREF> IconColour(const QAction* action)
{
    if (action->icon().isNull())
        return std::nullopt;
    return qt_test::CentreColour(action->icon().pixmap(QSize(12, 12)).toImage());
}


// ---- [SECTION] content

TEST_F(MenuWidgets, BarAndPopupShowTheModelsEntriesMarksAndState)
{
    ASSERT_NE(m_green, nullptr);
    TestWindow window(kDialog, kWindowStyle);
    ASSERT_TRUE(SetMenu(window.hwnd, BuildBar(m_green, m_red)));
    // A failed ASSERT in this lambda returns from the lambda alone, so the End at its foot is then
    // skipped; the checks after Run still belong to the test body.
    window.onShown = [&] {
        QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> top = bar->actions();
        ASSERT_EQ(top.size(), 2);
        EXPECT_EQ(top[0]->text(), QStringLiteral("&Menu"));
        EXPECT_EQ(top[1]->text(), QStringLiteral("&Direct"));
        EXPECT_EQ(top[1]->menu(), nullptr);
        QMenu* menu = top[0]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().isEmpty()) << "built before it was opened";

        // Making a title the active action of a QMenuBar opens its popup, which is the moment the
        // entries are expected to appear. The wait lets the popup become visible before they are
        // read.
        bar->setActiveAction(top[0]);
        ASSERT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }));
        struct Row {
            int line;
            QString text;
            bool separator;
            bool enabled;
            bool checkable;
            bool checked;
            std::optional<COLORREF> icon;
            bool submenu;
        };
        // A checked entry with its own bitmaps is not checkable in Qt: the bitmap for its state is
        // the mark. So "Two checked" expects red and no check, while "&Checked", which has no
        // bitmaps, uses Qt's own check mark and expects both flags set.
        const std::vector<Row> rows = {
            {__LINE__, "&Load...\tCtrl+L", false, true, false, false, std::nullopt, false},
            {__LINE__, "", true, true, false, false, std::nullopt, false},
            {__LINE__, "&Remove", false, false, false, false, std::nullopt, false},
            {__LINE__, "&Checked", false, true, true, true, std::nullopt, false},
            {__LINE__, "&Ball", false, true, false, false, kGreen, false},
            {__LINE__, "Two checked", false, true, false, false, kRed, false},
            {__LINE__, "Two unchecked", false, true, false, false, kGreen, false},
            {__LINE__, "M&ore", false, true, false, false, std::nullopt, true},
            {__LINE__, "Fish && Chips", false, true, false, false, std::nullopt, false},
        };
        const QList<QAction*> actions = menu->actions();
        // An ASSERT rather than an EXPECT, because the loop below indexes the actions by row
        // number.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const QAction* action = actions[static_cast<qsizetype>(i)];
            // Ties a failure to the line of its table row, since the checks below are shared by
            // all the rows.
            const ::testing::ScopedTrace trace(__FILE__, row.line, row.text.toStdString());
            EXPECT_EQ(action->isSeparator(), row.separator);
            // For a separator nothing but its kind is compared; the other columns of that row are
            // placeholders.
            if (row.separator)
                continue;
            EXPECT_EQ(action->text(), row.text);
            EXPECT_EQ(action->isEnabled(), row.enabled);
            EXPECT_EQ(action->isCheckable(), row.checkable);
            EXPECT_EQ(action->isChecked(), row.checked);
            EXPECT_EQ(IconColour(action), row.icon);
            EXPECT_EQ(action->menu() != nullptr, row.submenu);
            if (row.submenu) {
                EXPECT_TRUE(action->menu()->actions().isEmpty()) << "a nested popup is built when it opens";
            }
        }
        CloseMenus();
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// Changes the model while the window is up and checks the bar after each DrawMenuBar: a popup goes
// in at position 1, between "&Menu" and "&Direct", and comes out again.
TEST_F(MenuWidgets, RedrawingTheBarShowsItsNewEntries)
{
    TestWindow window(kDialog, kWindowStyle);
    ASSERT_TRUE(SetMenu(window.hwnd, BuildBar(m_green, m_red)));
    window.onShown = [&] {
        MenuHandle model = GetMenu(window.hwnd);
        MenuHandle ostrel = CreatePopupMenu();
        AppendMenuA(ostrel, MF_STRING, 48000, "Alpha");
        ASSERT_TRUE(InsertMenuA(model, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(ostrel), "Ostrel"));
        ASSERT_TRUE(DrawMenuBar(window.hwnd));
        // Asks the host for the bar and its actions afresh on each call, so the check does not
        // depend on the earlier widgets or actions surviving a redraw.
        auto texts = [&] {
            QStringList out;
            for (QAction* a : qt_test::Host().MenuBar(window.hwnd)->actions())
                out.append(a->text());
            return out;
        };
        EXPECT_EQ(texts(), (QStringList{"&Menu", "Ostrel", "&Direct"}));
        ASSERT_TRUE(DeleteMenu(model, 1, MF_BYPOSITION));
        ASSERT_TRUE(DrawMenuBar(window.hwnd));
        EXPECT_EQ(texts(), (QStringList{"&Menu", "&Direct"}));
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// Tells a kept entry from a rebuilt one by comparing QAction pointers: equal lists mean the very
// same objects, not merely the same texts. Texts are compared where the entries are expected to be
// new.
TEST_F(MenuWidgets, APopupIsFilledWhenFirstReachedAndKeepsItsEntriesUntilItsMenuChanges)
{
    TestWindow window(kDialog, kWindowStyle);
    ASSERT_TRUE(SetMenu(window.hwnd, BuildBar(m_green, m_red)));
    window.onShown = [&] {
        QWidget* dialog = window.Window();
        QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
        MenuHandle model = GetSubMenu(GetMenu(window.hwnd), 0);
        // Position 7 is "M&ore" in BuildBar. Both handles are taken before anything is deleted
        // from the model, so the later removal of position 0 does not affect them.
        MenuHandle moreModel = GetSubMenu(model, 7);
        QAction* title = qt_test::ActionNamed(bar, QStringLiteral("&Menu"));
        ASSERT_NE(title, nullptr);
        QMenu* menu = title->menu();
        EXPECT_TRUE(menu->actions().isEmpty()) << "filled before anything reached it";

        enum class By { Mouse, Keys };
        // Opens "&Menu" and hands back its entries as they stand; `more` also opens "M&ore".
        auto open = [&](By by, bool more = false) {
            if (by == By::Mouse) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            } else {
                // The mnemonic is sent to the focused widget, so the dialog has to be active
                // first; an earlier opening may have left the focus elsewhere.
                EXPECT_TRUE(qt_test::Activate(dialog));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_M,
                                Qt::AltModifier);
            }
            EXPECT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }, 2000));
            QList<QAction*> entries = menu->actions();
            if (more) {
                QTest::keyClick(menu, Qt::Key_O);
                // The size check keeps a popup with too few entries from being indexed out of
                // range; the missing branch then fails the expectation instead of crashing the
                // test.
                QMenu* sub = entries.size() > 7 ? entries[7]->menu() : nullptr;
                EXPECT_TRUE(sub && qt_test::WaitFor([&] { return sub->isVisible(); }, 2000));
                if (sub)
                    entries += sub->actions();
            }
            // Closes everything, so that the next call has to open the popup again and goes
            // through the step that may refill it.
            CloseMenus();
            return entries;
        };
        auto texts = [](const QList<QAction*>& entries) {
            QStringList out;
            for (QAction* entry : entries)
                out.append(entry->text());
            return out;
        };

        const QList<QAction*> first = open(By::Mouse);
        ASSERT_EQ(first.size(), 9);
        QMenu* more = first[7]->menu();
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->actions().isEmpty()) << "a branch filled before it was reached";
        // A QPointer becomes null when its object is deleted. This proves later that the old entry
        // is gone, which comparing raw pointers could not do, as a new action may get the same
        // address.
        const QPointer<QAction> load = first.front();

        // Unchanged, by the keys or the mouse, it shows the very entries it was filled with.
        EXPECT_EQ(open(By::Keys), first);
        EXPECT_EQ(open(By::Mouse), first);
        // First opening of the branch, so it is filled here; the second one two lines on must
        // return the same pointers for the popup and the branch alike.
        const QList<QAction*> withMore = open(By::Keys, true);
        EXPECT_EQ(texts(withMore.mid(9)), (QStringList{"&Inner"}));
        EXPECT_EQ(open(By::Keys, true), withMore);

        // A change inside the branch refreshes the branch alone.
        ASSERT_TRUE(AppendMenuA(moreModel, MF_STRING, 500, "&Added"));
        const QList<QAction*> added = open(By::Mouse, true);
        // The popup's own nine entries must be the original objects although its branch has
        // changed; the branch is then compared by text.
        EXPECT_EQ(added.mid(0, 9), first);
        EXPECT_EQ(texts(added.mid(9)), (QStringList{"&Inner", "&Added"}));

        // A change to the popup's own entries shows at its next opening, whichever way.
        ASSERT_NE(CheckMenuItem(model, kLoad, MF_CHECKED), DWORD(-1));
        const QList<QAction*> checked = open(By::Keys);
        EXPECT_TRUE(load.isNull()) << "the old entries were kept";
        ASSERT_FALSE(checked.isEmpty());
        EXPECT_TRUE(checked.front()->isChecked());
        ASSERT_TRUE(DeleteMenu(model, 0, MF_BYPOSITION));
        // Nine entries less the deleted "&Load...", separator still counted.
        EXPECT_EQ(open(By::Mouse).size(), 8);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    EXPECT_TRUE(window.Of(WM_COMMAND).empty()) << "opening chose something";
}

// Guards against building a nested menu as a whole. The chain has 100001 popups, the bottom one
// and one for each level, and the count of QMenu objects may grow by one for each popup opened.
TEST_F(MenuWidgets, DeepChainOfPopupsBuildsOnlyTheLevelsThatOpen)
{
    constexpr int kDepth = 100000;
    // From the bottom up, as the menu builder makes its popups.
    MenuHandle head = CreatePopupMenu();
    AppendMenuA(head, MF_STRING, 500, "Bottom");
    // Counts down because each new holder wraps the chain made so far: "Level 100000" leads to the
    // bottom popup, and the last holder made, with "Level 1", ends up directly under "&Deep".
    for (int level = kDepth; level >= 1; --level) {
        MenuHandle holder = CreatePopupMenu();
        ASSERT_NE(holder, nullptr);
        const std::string text = "Level " + std::to_string(level);
        ASSERT_TRUE(AppendMenuA(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(head), text.c_str()));
        head = holder;
    }
    MenuHandle bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(head), "&Deep");

    TestWindow window(kDialog, kWindowStyle);
    ASSERT_TRUE(SetMenu(window.hwnd, bar));
    window.onShown = [&] {
        QMenuBar* qbar = qt_test::Host().MenuBar(window.hwnd);
        // findChildren searches recursively by default, so menus nested at any depth below the bar
        // are counted, not just its direct children.
        auto menusBuilt = [&] { return qbar->findChildren<QMenu*>().size(); };
        // The one menu is the still empty popup of "&Deep". Opening it adds the empty popup behind
        // "Level 1", which makes 2, and opening that one adds the popup behind "Level 2", which
        // makes 3.
        EXPECT_EQ(menusBuilt(), 1);
        QMenu* deep = qbar->actions().front()->menu();
        qbar->setActiveAction(qbar->actions().front());
        ASSERT_TRUE(qt_test::WaitFor([&] { return deep->isVisible(); }));
        ASSERT_EQ(deep->actions().size(), 1);
        EXPECT_EQ(deep->actions().front()->text(), QStringLiteral("Level 1"));
        EXPECT_EQ(menusBuilt(), 2);
        QMenu* level1 = deep->actions().front()->menu();
        ASSERT_NE(level1, nullptr);
        // Opens the nested popup directly, so the test depends neither on the hover delay nor on
        // key handling.
        level1->popup(deep->geometry().topRight());
        ASSERT_TRUE(qt_test::WaitFor([&] { return level1->isVisible(); }));
        ASSERT_EQ(level1->actions().size(), 1);
        EXPECT_EQ(level1->actions().front()->text(), QStringLiteral("Level 2"));
        EXPECT_EQ(menusBuilt(), 3);
        CloseMenus();
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// ---- [SECTION] choosing

struct KeyCase {
    int line;
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys; // the first goes to the window
    // No value means that the keys must not lead to any WM_COMMAND.
    std::optional<UINT> command;
};

// Sends real key events and checks both ends of the delivery: no command has arrived when the last
// key click returns, and the one that comes later finds no popup open.
TEST_F(MenuWidgets, MnemonicsChooseFromTheKeyboardAndTheCommandArrivesAfterTheMenuClosed)
{
    const std::vector<KeyCase> cases = {
        {__LINE__, "Alt+M then L", {{Qt::Key_M, Qt::AltModifier}, {Qt::Key_L, {}}}, kLoad},
        {__LINE__, "a nested popup by its mnemonic", {{Qt::Key_M, Qt::AltModifier}, {Qt::Key_O, {}}, {Qt::Key_I, {}}}, kInner},
        {__LINE__, "a command on the bar", {{Qt::Key_D, Qt::AltModifier}}, kDirect},
        {__LINE__, "a grayed entry cannot be chosen", {{Qt::Key_M, Qt::AltModifier}, {Qt::Key_R, {}}}, std::nullopt},
        {__LINE__, "Escape chooses nothing", {{Qt::Key_M, Qt::AltModifier}, {Qt::Key_Escape, {}}}, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        TestWindow window(kDialog, kWindowStyle);
        ASSERT_TRUE(SetMenu(window.hwnd, BuildBar(m_green, m_red)));
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            ASSERT_TRUE(qt_test::Activate(dialog));
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                QWidget* target = i == 0 ? dialog : QApplication::activePopupWidget();
                ASSERT_NE(target, nullptr) << "no menu open for key " << i;
                QTest::keyClick(target, c.keys[i].first, c.keys[i].second);
                if (i + 1 < c.keys.size())
                    qt_test::WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
            }
            // Queued: nothing has arrived while the key was being handled.
            EXPECT_TRUE(window.Of(WM_COMMAND).empty());
            // An expected command is waited for until it arrives. Where none is expected the
            // condition stays false, which gives a stray command 200 ms to show up before the
            // check.
            if (c.command)
                qt_test::WaitFor([&] { return !window.Of(WM_COMMAND).empty(); });
            else
                qt_test::WaitFor([] { return false; }, 200);
            // Needed for the grayed case, where the refused key may leave the menu open.
            CloseMenus();
            window.End(IDCANCEL);
        };
        EXPECT_EQ(window.Run(), IDCANCEL);
        const std::vector<Message> commands = window.Of(WM_COMMAND);
        if (!c.command) {
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        // Compares the whole wParam, so its high word must be zero too; together with a zero
        // lParam this marks a command from a menu and not from a control.
        EXPECT_EQ(commands[0].wParam, *c.command);
        EXPECT_EQ(commands[0].lParam, 0);
        EXPECT_FALSE(commands[0].popupOpen) << "delivered while the menu was still open";
    }
}

TEST_F(MenuWidgets, TrackedPopupOpensAtThePointAndReturnsTheChoiceWithoutPostingIt)
{
    struct TrackCase {
        int line;
        const char* name;
        std::vector<Qt::Key> keys;
        // The id that the call returns, with 0 for a popup closed without a choice.
        UINT expected;
    };
    const std::vector<TrackCase> cases = {
        {__LINE__, "first entry", {Qt::Key_Down, Qt::Key_Return}, kLoad},
        {__LINE__, "by mnemonic, past the grayed entry", {Qt::Key_C}, kChecked},
        {__LINE__, "into a nested popup", {Qt::Key_O, Qt::Key_I}, kInner},
        {__LINE__, "dismissed", {Qt::Key_Escape}, 0},
    };
    TestWindow window(kDialog, kWindowStyle);
    window.onShown = [&] {
        // The popup's position is given in screen coordinates, so the point is taken from the
        // window's place on the screen.
        const QPoint at = window.Window()->geometry().topLeft() + QPoint(30, 40);
        for (const TrackCase& c : cases) {
            const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
            MenuHandle bar = BuildBar(m_green, m_red);
            MenuHandle popup = GetSubMenu(bar, 0);
            QPoint shownAt;
            // Has to be set up before TrackPopup, which returns only with the choice made; the
            // keys must therefore be sent from within the call.
            WhenPopup([&](QMenu* menu) {
                shownAt = menu->pos();
                for (Qt::Key key : c.keys) {
                    // Looks up the active popup for each key, since "O" opens the nested popup and
                    // "I" is meant for that one.
                    QTest::keyClick(QApplication::activePopupWidget(), key);
                    qt_test::WaitFor([] { return true; }, 0);
                }
            });
            const std::optional<UINT> chosen =
                qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{at.x(), at.y()}, window.hwnd);
            // An optional holding 0 differs from an empty one: dismissing the popup gives 0, while
            // a popup that could not be shown gives no value, as the invalid handle below does.
            EXPECT_EQ(chosen, std::optional<UINT>(c.expected)) << "shown, also when dismissed";
            EXPECT_EQ(shownAt, at);
            qt_test::WaitFor([] { return false; }, 50);
            EXPECT_TRUE(window.Of(WM_COMMAND).empty()) << "the host itself must not deliver it";
            // This bar is not attached to a window, so the test destroys it itself.
            DestroyMenu(bar);
        }
        EXPECT_FALSE(qt_test::Host().TrackPopup(reinterpret_cast<MenuHandle>(0x7777), 0, POINT{0, 0}, window.hwnd))
            << "not shown";
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// ---- [SECTION] highlighting as the menu opens

constexpr UINT kGone = 200, kPlain = 201, kOff = 202, kDeep = 203, kTwo = 204;

// "&First": a grayed "&Gone", a separator, "&Plain", "&Branch" > (a separator, a grayed "&Off",
// "&Deep"); "&Second": "&Two"; the command "&Direct" on the bar.
MenuHandle BuildKeyboardBar()
{
    // Both "&First" and "&Branch" begin with entries that cannot be chosen, a grayed one and a
    // separator in either order. The first that can be is at index 2 in each, "&Plain" and
    // "&Deep", so code that simply highlights index 0 fails.
    MenuHandle branch = CreatePopupMenu();
    AppendMenuA(branch, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(branch, MF_STRING | MF_GRAYED, kOff, "&Off");
    AppendMenuA(branch, MF_STRING, kDeep, "&Deep");
    MenuHandle first = CreatePopupMenu();
    AppendMenuA(first, MF_STRING | MF_GRAYED, kGone, "&Gone");
    AppendMenuA(first, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(first, MF_STRING, kPlain, "&Plain");
    AppendMenuA(first, MF_POPUP, reinterpret_cast<UINT_PTR>(branch), "&Branch");
    MenuHandle second = CreatePopupMenu();
    AppendMenuA(second, MF_STRING, kTwo, "&Two");
    MenuHandle bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(first), "&First");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(second), "&Second");
    AppendMenuA(bar, MF_STRING, kDirect, "&Direct");
    return bar;
}

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// Each key to whatever has the keyboard at the time: an open popup, the focused widget, or the
// dialog; what it opens settles before the next.
void PressKeys(QWidget* dialog, const Keys& keys)
{
    // The target is worked out anew for each key, because the key before may have opened or closed
    // a popup or moved the focus.
    for (const auto& [key, modifiers] : keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        QTest::keyClick(target, key, modifiers);
        // Handles the events that the key has posted, so a popup opened through the queue is there
        // to receive the next key.
        QCoreApplication::processEvents();
    }
}

// Turns a missing action into a readable text, so "nothing highlighted" can be compared like any
// title and a failure prints what was found.
QString TextOf(const QAction* action) { return action ? action->text() : QStringLiteral("(none)"); }

// The bar's titles drawn in the highlight colour over most of their rectangle.
QStringList TitlesShownHighlighted(QMenuBar* bar)
{
    const QImage shown = bar->grab().toImage();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    // Action rectangles are in logical pixels but the grabbed image is in device pixels. At a
    // ratio of 2 the logical point (10, 5) is read at (20, 10).
    const qreal ratio = shown.devicePixelRatio();
    QStringList titles;
    for (QAction* title : bar->actions()) {
        const QRect rect = bar->actionGeometry(title);
        int marked = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                marked += shown.pixelColor(QPoint(x, y) * ratio) == highlight;
        // The letters of a highlighted title have another colour, so full coverage cannot be asked
        // for. More than half is: a title of 60 by 20 has 1200 pixels and needs at least 601
        // marked.
        if (marked * 2 > rect.width() * rect.height())
            titles.append(title->text());
    }
    return titles;
}

// Checks what is highlighted in two ways: the active actions that Qt reports for the popup and the
// bar, and the pixels the bar actually draws.
TEST_F(MenuWidgets, AMenuOpenedByKeysHighlightsItsFirstEntryThatCanBeChosenByTheMouseNone)
{
    struct OpenCase {
        int line;
        const char* name;
        Keys keys;                // to whatever has the keyboard at the time
        const char* clickedTitle; // instead of keys: a click on this bar title
        const char* openMenu;     // the innermost popup open then ("" the system menu), or null
        const char* highlighted;  // its highlighted entry, or null
        const char* barTitle;     // the bar's highlighted title, or null
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier;
    // The title on the bar stays highlighted while a branch below it is open. In "Right into a
    // branch", Alt+F lands on "&Plain", Down moves to "&Branch" and Right opens it on "&Deep",
    // with "&First" still marked above. Alt or F10 by itself marks the first title and opens
    // nothing.
    const std::vector<OpenCase> cases = {
        {__LINE__, "Alt and a mnemonic, past a grayed entry and a separator", {{Qt::Key_F, alt}}, nullptr, "&First", "&Plain", "&First"},
        {__LINE__, "Right along the bar", {{Qt::Key_F, alt}, {Qt::Key_Right, none}}, nullptr, "&Second", "&Two", "&Second"},
        {__LINE__, "Left back along the bar", {{Qt::Key_F, alt}, {Qt::Key_Right, none}, {Qt::Key_Left, none}}, nullptr, "&First", "&Plain", "&First"},
        {__LINE__, "Right into a branch", {{Qt::Key_F, alt}, {Qt::Key_Down, none}, {Qt::Key_Right, none}}, nullptr, "&Branch", "&Deep", "&First"},
        {__LINE__, "a branch by its mnemonic", {{Qt::Key_F, alt}, {Qt::Key_B, none}}, nullptr, "&Branch", "&Deep", "&First"},
        {__LINE__, "Alt+Space, past the grayed Restore", {{Qt::Key_Space, alt}}, nullptr, "", "&Move", nullptr},
        {__LINE__, "Alt+Hyphen", {{Qt::Key_Minus, alt}}, nullptr, "", "&Move", nullptr},
        {__LINE__, "Alt alone", {{Qt::Key_Alt, none}}, nullptr, nullptr, nullptr, "&First"},
        {__LINE__, "F10", {{Qt::Key_F10, none}}, nullptr, nullptr, nullptr, "&First"},
        {__LINE__, "F10 twice", {{Qt::Key_F10, none}, {Qt::Key_F10, none}}, nullptr, nullptr, nullptr, nullptr},
        {__LINE__, "F10, then Down", {{Qt::Key_F10, none}, {Qt::Key_Down, none}}, nullptr, "&First", "&Plain", "&First"},
        {__LINE__, "Escape goes back to the title", {{Qt::Key_F, alt}, {Qt::Key_Escape, none}}, nullptr, nullptr, nullptr, "&First"},
        {__LINE__, "a click on a title", {}, "&First", "&First", nullptr, "&First"},
        {__LINE__, "a click on another title", {}, "&Second", "&Second", nullptr, "&Second"},
    };
    for (const OpenCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // A new window for each case, so a highlight or keyboard state left by one case cannot
        // reach the next.
        TestWindow window(kDialog, kWindowStyle);
        ASSERT_TRUE(SetMenu(window.hwnd, BuildKeyboardBar()));
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
            ASSERT_TRUE(qt_test::Activate(dialog));
            PressKeys(dialog, c.keys);
            if (c.clickedTitle) {
                QAction* title = qt_test::ActionNamed(bar, QString::fromUtf8(c.clickedTitle));
                ASSERT_NE(title, nullptr);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            }
            QMenu* open = OpenPopup();
            if (c.openMenu) {
                ASSERT_NE(open, nullptr) << "no menu open";
                EXPECT_EQ(open->title(), QString::fromUtf8(c.openMenu));
                EXPECT_EQ(TextOf(open->activeAction()),
                          c.highlighted ? QString::fromUtf8(c.highlighted) : TextOf(nullptr));
            } else {
                // The message is evaluated only if the check fails, which means that open is not
                // null, so the title is not read through a null pointer.
                EXPECT_EQ(open, nullptr) << "open: " << open->title().toStdString();
            }
            EXPECT_EQ(TextOf(bar->activeAction()), c.barTitle ? QString::fromUtf8(c.barTitle) : TextOf(nullptr));
            // Seen as well as told: the title the keyboard or an open popup is on.
            EXPECT_EQ(TitlesShownHighlighted(bar), c.barTitle ? QStringList{QString::fromUtf8(c.barTitle)} : QStringList{});
            CloseMenus();
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
        EXPECT_TRUE(window.Of(WM_COMMAND).empty()) << "opening chose something";
    }
}

// ---- [SECTION] system menu

TEST_F(MenuWidgets, AltSpaceOpensTheSystemMenuWhoseEntriesSendSystemCommands)
{
    // Windows uses the low four bits of a WM_SYSCOMMAND id internally, so an id added to the
    // system menu has to leave them clear, as 0x0010 does.
    constexpr UINT kAbout = 0x0010;
    TestWindow window(kDialog, kWindowStyle);
    // FALSE asks for the window's own menu, to be changed, rather than for a reset to the default
    // one. The entries are appended before Run, so they are already there at the first opening.
    MenuHandle system = GetSystemMenu(window.hwnd, FALSE);
    ASSERT_NE(system, nullptr);
    AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system, MF_STRING, kAbout, "&About OstrelDemo...");
    window.onShown = [&] {
        QWidget* dialog = window.Window();
        ASSERT_TRUE(qt_test::Activate(dialog));

        QTest::keyClick(dialog, Qt::Key_Space, Qt::AltModifier);
        ASSERT_TRUE(qt_test::WaitFor([] { return OpenPopup() != nullptr; }));
        QMenu* menu = OpenPopup();
        EXPECT_EQ(menu->pos(), dialog->mapToGlobal(QPoint(0, 0)));
        QStringList shown, model;
        for (QAction* a : menu->actions())
            shown.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        // Writes the model in the same form as the shown entries, with "-" for a separator, so one
        // comparison covers order, texts and separators.
        for (int i = 0; i < GetMenuItemCount(system); ++i) {
            const auto entry = ReadMenuEntry(system, i);
            model.append(entry->IsSeparator() ? QStringLiteral("-") : QString::fromStdString(entry->text));
        }
        EXPECT_EQ(shown, model);
        EXPECT_EQ(shown.back(), QStringLiteral("&About OstrelDemo..."));
        // What a dialog frame does not allow shows disabled; Close is the menu's default.
        QStringList enabled;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled.append(a->text());
        EXPECT_EQ(enabled, (QStringList{"&Move", "&Close\tAlt+F4", "&About OstrelDemo..."}));
        ASSERT_NE(menu->defaultAction(), nullptr);
        EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("&Close\tAlt+F4"));

        QTest::keyClick(menu, Qt::Key_A);
        ASSERT_TRUE(qt_test::WaitFor([&] { return !window.Of(WM_SYSCOMMAND).empty(); }));
        EXPECT_EQ(window.Of(WM_SYSCOMMAND).back().wParam, kAbout);
        EXPECT_FALSE(window.Of(WM_SYSCOMMAND).back().popupOpen);

        // Move: without a window manager to do it, the arrow keys move the window.
        const QPoint before = dialog->pos();
        ASSERT_TRUE(qt_test::Activate(dialog));
        QTest::keyClick(dialog, Qt::Key_Space, Qt::AltModifier);
        ASSERT_TRUE(qt_test::WaitFor([] { return OpenPopup() != nullptr; }));
        QTest::keyClick(OpenPopup(), Qt::Key_M);
        // The first WM_SYSCOMMAND came from the About entry, so the second is the one for Move.
        // The arrow keys must wait for it, as before that they would not move the window.
        ASSERT_TRUE(qt_test::WaitFor([&] { return window.Of(WM_SYSCOMMAND).size() == 2; }));
        EXPECT_EQ(window.Of(WM_SYSCOMMAND).back().wParam, SC_MOVE);
        QTest::keyClick(dialog, Qt::Key_Right);
        QTest::keyClick(dialog, Qt::Key_Down);
        QTest::keyClick(dialog, Qt::Key_Return);
        // One press of Right and one of Down move the window by 8 pixels each; Return then ends
        // the move and keeps the new position.
        EXPECT_EQ(dialog->pos(), before + QPoint(8, 8));
        // The move is over: the keys work as before again.
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    EXPECT_EQ(window.Run(), IDCANCEL);
}

// As on Windows: Escape from the system menu leaves the keyboard on the window's menu, as Escape
// from a bar popup does, so a third Escape, not a second, reaches the dialog.
TEST_F(MenuWidgets, EscapesAfterTheSystemMenuCountAsAfterTheWindowsMenu)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> escape{Qt::Key_Escape, none};
    struct EscapeCase {
        int line;
        const char* name;
        Keys keys;
        const char* barTitle; // the bar's highlighted title afterwards, or null
        int result;           // the dialog's end: IDCANCEL when an Escape reached it
        bool clickAway = false; // then a click in the window's corner
    };
    // The first Escape closes the menu and leaves "&First" marked on the bar, the second leaves
    // the bar, and the third cancels the dialog. After a click away nothing on the bar is marked,
    // so a single Escape is enough to cancel.
    const std::vector<EscapeCase> cases = {
        {__LINE__, "Alt+Space, Escape", {{Qt::Key_Space, alt}, escape}, "&First", IDOK},
        {__LINE__, "Alt+Space, Escape, Escape", {{Qt::Key_Space, alt}, escape, escape}, nullptr, IDOK},
        {__LINE__, "Alt+Space, Escape, Escape, Escape", {{Qt::Key_Space, alt}, escape, escape, escape}, nullptr, IDCANCEL},
        {__LINE__, "Alt+Hyphen, Escape", {{Qt::Key_Minus, alt}, escape}, "&First", IDOK},
        {__LINE__, "Alt+F, Escape", {{Qt::Key_F, alt}, escape}, "&First", IDOK},
        {__LINE__, "Alt+F, Escape, Escape", {{Qt::Key_F, alt}, escape, escape}, nullptr, IDOK},
        {__LINE__, "Alt+F, Escape, Escape, Escape", {{Qt::Key_F, alt}, escape, escape, escape}, nullptr, IDCANCEL},
        // Closed otherwise, the system menu leaves the keyboard where it was.
        {__LINE__, "Alt+Space, a click away", {{Qt::Key_Space, alt}}, nullptr, IDOK, true},
        {__LINE__, "Alt+Space, a click away, Escape", {{Qt::Key_Space, alt}}, nullptr, IDCANCEL, true},
    };
    for (const EscapeCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        TestWindow window(kDialog, kWindowStyle);
        ASSERT_TRUE(SetMenu(window.hwnd, BuildKeyboardBar()));
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
            ASSERT_TRUE(qt_test::Activate(dialog));
            PressKeys(dialog, c.keys);
            if (c.clickAway) {
                ASSERT_NE(OpenPopup(), nullptr);
                // Where Qt's popup sends a click outside it: to the popup, which closes.
                QTest::mouseClick(OpenPopup(), Qt::LeftButton, {}, OpenPopup()->mapFromGlobal(dialog->mapToGlobal(QPoint(dialog->width() - 2, dialog->height() - 2))));
                QCoreApplication::processEvents();
                // The expected result also decides the input here: of the two click-away cases,
                // the one that should end in IDCANCEL gets an Escape after the click.
                if (c.result == IDCANCEL)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            }
            // A WM_COMMAND means that an Escape has cancelled the dialog. The checks and the
            // End(IDOK) below are for a window that is still running.
            if (!window.Of(WM_COMMAND).empty())
                return; // ended
            EXPECT_EQ(OpenPopup(), nullptr);
            EXPECT_EQ(TextOf(bar->activeAction()), c.barTitle ? QString::fromUtf8(c.barTitle) : TextOf(nullptr));
            EXPECT_EQ(TitlesShownHighlighted(bar), c.barTitle ? QStringList{QString::fromUtf8(c.barTitle)} : QStringList{});
            CloseMenus();
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), c.result);
    }
}

// Desktops keep Alt+Space for their own window menu; Alt+Hyphen reaches the program's.
TEST_F(MenuWidgets, AltHyphenOpensTheSystemMenuAsAltSpaceDoes)
{
    TestWindow window(kDialog, kWindowStyle);
    MenuHandle system = GetSystemMenu(window.hwnd, FALSE);
    ASSERT_NE(system, nullptr);
    AppendMenuA(system, MF_STRING, 0x0010, "&About OstrelDemo...");
    window.onShown = [&] {
        QWidget* dialog = window.Window();
        // Both keys are tried in one window. It is activated again on each turn, since the popup
        // of the turn before had the keyboard.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Minus}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            ASSERT_TRUE(qt_test::Activate(dialog));
            QTest::keyClick(dialog, key, Qt::AltModifier);
            ASSERT_TRUE(qt_test::WaitFor([] { return OpenPopup() != nullptr; }, 1000));
            // The appended entry comes last and so shows that the open popup is this window's
            // system menu and not some other one.
            EXPECT_EQ(OpenPopup()->actions().back()->text(), QStringLiteral("&About OstrelDemo..."));
            // Without this the popup of the first key could still be open and satisfy the wait for
            // the second.
            CloseMenus();
        }
        // Without a system menu neither key opens anything.
        EXPECT_TRUE(window.Of(WM_SYSCOMMAND).empty());
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

} // namespace
