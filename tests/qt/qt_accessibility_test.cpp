// What a screen reader learns of the menus the host shows: entry names without the mnemonic
// mark, the shortcut apart, which entry has the focus, that an entry opening a submenu says so
// in its state (Qt's own entries do not), each menu's name as it opens, and that every open menu
// stands in the tree, listed by its parent, and has the focus while none of its entries does.
// The focus news a menu sends as it opens and on the way back from a submenu need a live
// accessibility bridge, which the offscreen platform lacks: they are checked with a screen reader
// under Xvfb.

#include "qt_test_support.h"

#include "platform/menu.h"
#include "platform/testing/test_resources.h"
#include "platform/window_menu.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;
using qt_test::kWindowStyle;
using qt_test::OpenPopup;
using qt_test::TestWindow;
using qt_test::WhenPopup;

// Names a dialog template, so having the same value as the command kInner does no harm.
constexpr int kDialog = 102;
constexpr UINT kLoad = 100, kChecked = 101, kInner = 102, kGrayed = 103;

class AccessibilityTest : public ::testing::Test {
protected:
    std::vector<DialogTemplate> m_dialogs = {
        {kDialog, "Menus", 0, 0, 200, 100, kWindowStyle, "MS Sans Serif", 8, 0,
         {{ControlKind::DefPushButton, IDOK, "OK", 0, 140, 7, 50, 14, WS_TABSTOP}}}};
    // Built from m_dialogs and then handed to m_resources. Members are initialised in the order
    // they are declared, so these three must keep theirs.
    ResourceSet m_set{m_dialogs, {}, {}, {}, {}};
    platform::testing::ScopedResources m_resources{m_set};
};

// A popup: "&Load...\tCtrl+L", a separator, "&Checked" (checked), "&Deeper" > "&Inner", "&Grayed".
MenuHandle BuildPopup()
{
    MenuHandle popup = CreatePopupMenu();
    // The tab divides the text: what stands before it is the entry's name, what follows is the
    // shortcut to be announced.
    AppendMenuA(popup, MF_STRING, kLoad, "&Load...\tCtrl+L");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING | MF_CHECKED, kChecked, "&Checked");
    MenuHandle deeper = CreatePopupMenu();
    AppendMenuA(deeper, MF_STRING, kInner, "&Inner");
    // From here on the submenu is reached through its parent, so only the outer handle is returned
    // to the caller.
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(deeper), "&Deeper");
    // The double mark stands for a real "&" and the single one makes G the mnemonic, so the name
    // read out is "Fish & Grayed" and the shortcut Alt+G.
    AppendMenuA(popup, MF_STRING | MF_GRAYED, kGrayed, "Fish && &Grayed");
    return popup;
}

// Separators count in the index: in the popup built above, "Deeper" is 3. Gives null when the menu
// has no accessible interface.
QAccessibleInterface* EntryOf(QMenu* menu, int index)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    return iface ? iface->child(index) : nullptr;
}

// A screen reader takes an object its parent does not list for a remnant and says nothing of it.
bool ListedByItsParent(QAccessibleInterface* iface)
{
    QAccessibleInterface* parent = iface ? iface->parent() : nullptr;
    if (!parent)
        return false;
    // Goes up to the parent and down again by the index it reports. A negative index means the
    // parent does not know this child.
    const int index = parent->indexOfChild(iface);
    QAccessibleInterface* listed = index >= 0 ? parent->child(index) : nullptr;
    // Compares the objects behind the interfaces, so it does not matter whether the parent hands
    // out the very same interface.
    return listed && listed->object() == iface->object();
}

TEST_F(AccessibilityTest, PopupEntriesSayTheirNameShortcutStateAndWhetherTheyOpenASubmenu)
{
    struct EntryCase {
        // The source line of the row, so that a failure inside the shared loop points at the case
        // it belongs to.
        int line;
        int index;
        QAccessible::Role role;
        const char* name;
        const char* shortcut;
        bool opensSubmenu;
        bool disabled;
        bool checked;
    };
    // "Load..." has a mnemonic too, but the shortcut written after its tab wins, hence Ctrl+L and
    // not Alt+L. Entries without such a text report Alt with their mnemonic.
    const std::vector<EntryCase> cases = {
        {__LINE__, 0, QAccessible::MenuItem, "Load...", "Ctrl+L", false, false, false},
        {__LINE__, 1, QAccessible::Separator, "", "", false, true, false},
        {__LINE__, 2, QAccessible::MenuItem, "Checked", "Alt+C", false, false, true},
        {__LINE__, 3, QAccessible::MenuItem, "Deeper", "Alt+D", true, false, false},
        {__LINE__, 4, QAccessible::MenuItem, "Fish & Grayed", "Alt+G", false, true, false},
    };
    TestWindow window(kDialog, kWindowStyle);
    window.onShown = [&] {
        MenuHandle popup = BuildPopup();
        // Set up before TrackPopup, which does not return until the menu has closed, so everything
        // about the open menu has to be checked from in here.
        WhenPopup([&](QMenu* menu) {
            EXPECT_TRUE(ListedByItsParent(QAccessible::queryAccessibleInterface(menu)));
            for (const EntryCase& c : cases) {
                const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
                QAccessibleInterface* entry = EntryOf(menu, c.index);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->role(), c.role);
                // Of a separator only the role is checked; the other columns of its row are not
                // looked at.
                if (c.role == QAccessible::Separator)
                    continue;
                EXPECT_EQ(entry->text(QAccessible::Name), QString::fromUtf8(c.name));
                EXPECT_EQ(entry->text(QAccessible::Accelerator), QString::fromUtf8(c.shortcut));
                const QAccessible::State state = entry->state();
                // The three flags go together: a closed entry with a submenu has them all, a plain
                // entry has none.
                EXPECT_EQ(bool(state.hasPopup), c.opensSubmenu);
                EXPECT_EQ(bool(state.expandable), c.opensSubmenu);
                EXPECT_EQ(bool(state.collapsed), c.opensSubmenu);
                EXPECT_FALSE(state.expanded);
                EXPECT_EQ(bool(state.disabled), c.disabled);
                EXPECT_EQ(bool(state.checked), c.checked);
                EXPECT_EQ(entry->childCount(), c.opensSubmenu ? 1 : 0);
                EXPECT_EQ(entry->parent()->object(), menu);
                // Screen readers expect screen coordinates, while actionGeometry counts from the
                // menu's corner, so the position of the menu is added.
                EXPECT_EQ(entry->rect(), menu->actionGeometry(menu->actions()[c.index]).translated(menu->pos()));
            }
            // The focus follows the keyboard.
            QTest::keyClick(menu, Qt::Key_Down);
            EXPECT_TRUE(EntryOf(menu, 0)->state().focused);
            EXPECT_FALSE(EntryOf(menu, 3)->state().focused);

            // Opened, the submenu entry is expanded and holds the submenu.
            QTest::keyClick(menu, Qt::Key_D);
            // The parent menu is itself an open popup, so the wait is for a different one.
            ASSERT_TRUE(qt_test::WaitFor([&] { return OpenPopup() && OpenPopup() != menu; }, 2000));
            QMenu* submenu = OpenPopup();
            QAccessibleInterface* deeper = EntryOf(menu, 3);
            EXPECT_TRUE(deeper->state().focused);
            EXPECT_TRUE(deeper->state().expanded);
            EXPECT_FALSE(deeper->state().collapsed);
            ASSERT_NE(deeper->child(0), nullptr);
            EXPECT_EQ(deeper->child(0)->object(), submenu);
            EXPECT_EQ(deeper->child(0)->role(), QAccessible::PopupMenu);
            EXPECT_TRUE(ListedByItsParent(deeper->child(0)));
            EXPECT_EQ(EntryOf(submenu, 0)->text(QAccessible::Name), QStringLiteral("Inner"));
            EXPECT_EQ(EntryOf(submenu, 0)->parent()->object(), submenu);

            // One Escape closes only the submenu, which the wait confirms; the one sent to the
            // parent afterwards lets TrackPopup return.
            QTest::keyClick(submenu, Qt::Key_Escape);
            ASSERT_TRUE(qt_test::WaitFor([&] { return OpenPopup() == menu; }, 2000));
            EXPECT_TRUE(deeper->state().collapsed);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // 0 because the menu was left without choosing a command. It is destroyed only after this
        // call, as it is in use until then.
        EXPECT_EQ(qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{40, 40}, window.hwnd), 0u);
        DestroyMenu(popup);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

TEST_F(AccessibilityTest, AMenuIsNamedAsItOpensAndTheEntryTheKeysHighlightedHasTheFocus)
{
    struct NameCase {
        int line;
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys; // none: a click on "&Menu"
        const char* menuName;
        int focusedEntry; // -1: none
    };
    const std::vector<NameCase> cases = {
        {__LINE__, "from the bar by keys", {{Qt::Key_M, Qt::AltModifier}}, "Menu", 0},
        {__LINE__, "from the bar by the mouse", {}, "Menu", -1},
        {__LINE__, "a submenu", {{Qt::Key_M, Qt::AltModifier}, {Qt::Key_D, Qt::NoModifier}}, "Deeper", 0},
        {__LINE__, "the system menu", {{Qt::Key_Space, Qt::AltModifier}}, "System", 1},
    };
    for (const NameCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        TestWindow window(kDialog, kWindowStyle);
        MenuHandle bar = CreateMenu();
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopup()), "&Menu");
        ASSERT_TRUE(SetMenu(window.hwnd, bar));
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            ASSERT_TRUE(qt_test::Activate(dialog));
            QMenuBar* shownBar = qt_test::Host().MenuBar(window.hwnd);
            if (c.keys.empty())
                QTest::mouseClick(shownBar, Qt::LeftButton, {}, shownBar->actionGeometry(shownBar->actions().front()).center());
            for (const auto& [key, modifiers] : c.keys)
                QTest::keyClick(OpenPopup() ? static_cast<QWidget*>(OpenPopup()) : dialog, key, modifiers);
            QMenu* menu = OpenPopup();
            ASSERT_NE(menu, nullptr);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
            ASSERT_NE(iface, nullptr);
            EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
            EXPECT_TRUE(ListedByItsParent(iface));
            EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.menuName));
            for (int i = 0; i < iface->childCount(); ++i)
                EXPECT_EQ(bool(iface->child(i)->state().focused), i == c.focusedEntry) << "entry " << i;
            // The keys go to the menu itself until an entry is highlighted, and so does the focus
            // a screen reader is told of.
            EXPECT_EQ(bool(iface->state().focused), c.focusedEntry == -1);
            if (c.focusedEntry == -1) {
                QTest::keyClick(menu, Qt::Key_Down);
                EXPECT_FALSE(iface->state().focused);
                EXPECT_TRUE(iface->child(0)->state().focused);
            }
            qt_test::CloseMenus();
            EXPECT_FALSE(iface->state().focused) << "closed";
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
    }
}

TEST_F(AccessibilityTest, MenuBarEntriesOpeningPopupsSaySoAndOthersMenusKeepQtsOwn)
{
    TestWindow window(kDialog, kWindowStyle);
    MenuHandle bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopup()), "&Menu");
    AppendMenuA(bar, MF_STRING, kLoad, "&Direct");
    ASSERT_TRUE(SetMenu(window.hwnd, bar));
    window.onShown = [&] {
        QMenuBar* shownBar = qt_test::Host().MenuBar(window.hwnd);
        ASSERT_NE(shownBar, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(shownBar);
        ASSERT_NE(iface, nullptr);
        ASSERT_EQ(iface->childCount(), 2);
        EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Menu"));
        EXPECT_TRUE(iface->child(0)->state().hasPopup);
        EXPECT_TRUE(iface->child(0)->state().collapsed);
        // Named before it ever opens, and so is the submenu inside it, for a screen reader
        // that walks the tree.
        QAccessibleInterface* popup = iface->child(0)->child(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->text(QAccessible::Name), QStringLiteral("Menu"));
        // The check on the entries needs the menu itself, as they do not have to exist before it
        // is about to show.
        auto* shownPopup = qobject_cast<QMenu*>(popup->object());
        ASSERT_NE(shownPopup, nullptr);
        shownPopup->aboutToShow(); // builds its entries, as opening it does
        // Index 3 is "Deeper" again, with the separator counted, and its only child is the
        // submenu, named without having been opened.
        ASSERT_NE(EntryOf(shownPopup, 3), nullptr);
        ASSERT_NE(EntryOf(shownPopup, 3)->child(0), nullptr);
        EXPECT_EQ(EntryOf(shownPopup, 3)->child(0)->text(QAccessible::Name), QStringLiteral("Deeper"));
        EXPECT_EQ(iface->child(1)->text(QAccessible::Name), QStringLiteral("Direct"));
        EXPECT_FALSE(iface->child(1)->state().hasPopup);

        // A menu that is not the model's keeps Qt's own entries.
        QMenu other;
        // An ordinary Qt menu with no model behind it. Its submenu entry must not report a popup,
        // which shows that the added state is limited to the host's own menus.
        QMenu* sub = other.addMenu(QStringLiteral("&Sub"));
        sub->addAction(QStringLiteral("x"));
        QAccessibleInterface* foreign = QAccessible::queryAccessibleInterface(&other)->child(0);
        ASSERT_NE(foreign, nullptr);
        EXPECT_FALSE(foreign->state().hasPopup);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

} // namespace
