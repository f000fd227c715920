// The menu model: entries, addressing, ownership of popups and the handle table's defences.

#include "platform/menu.h"
#include "platform/testing/menu_dump.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::LiveMenuCount;
using platform::MenuEntry;
using platform::ReadMenuEntry;

// The menu in the tests' one notation (platform/testing/menu_dump.h).
std::string Dump(MenuHandle menu) { return platform::testing::DumpMenu(menu); }

// Nothing here dereferences the result: the value only goes into menu calls, which must look it up
// and refuse it if it names no live menu.
MenuHandle MadeUp(std::uintptr_t value) { return reinterpret_cast<MenuHandle>(value); }

// Append and insert take a command id and a popup handle through the same parameter, with MF_POPUP
// telling them apart. UINT_PTR is as wide as a pointer, so no bits of the handle are lost here,
// unlike in the UINT that the by-command calls take.
UINT_PTR AsId(MenuHandle popup) { return reinterpret_cast<UINT_PTR>(popup); }

// A new popup appended to parent under title, which then owns it.
MenuHandle AppendPopup(MenuHandle parent, const char* title)
{
    MenuHandle popup = CreatePopupMenu();
    // This is an EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. If the append fails, the popup comes back with no owner, and
    // unless the test destroys it, TearDown counts it as leaked.
    EXPECT_TRUE(AppendMenuA(parent, MF_POPUP, AsId(popup), title)) << title;
    return popup;
}

// Every test must leave the table as it found it.
class MenuTest : public ::testing::Test {
protected:
    // The count covers the whole table, so a test is measured against its own starting point and
    // not against zero. Menus that were alive before it do not matter.
    void SetUp() override { m_startCount = LiveMenuCount(); }
    void TearDown() override { EXPECT_EQ(LiveMenuCount(), m_startCount) << "menus leaked or lost"; }

    std::size_t m_startCount = 0;
};

// ---- [SECTION] insertion

struct InsertCase {
    // The row's own line goes into the ScopedTrace, so a failure inside the shared loop points at
    // the row that caused it.
    int line;
    const char* name;
    // The position is unsigned, so UINT(-1) is the largest possible value and simply another
    // position past the end.
    UINT position;
    const char* expected;
};

TEST_F(MenuTest, InsertByPositionStandsBeforeTheEntryThatHeldIt)
{
    // Each row starts from A, B, C at positions 0, 1 and 2. Inserting at 1 moves B to 2 and C to
    // 3, giving A, New, B, C. Positions 3, 77 and UINT(-1) name no entry, and all three append
    // instead of failing.
    const InsertCase cases[] = {
        {__LINE__, "first", 0, R"(item 9 "New" none
item 1 "A" none
item 2 "B" none
item 3 "C" none
)"},
        {__LINE__, "middle", 1, R"(item 1 "A" none
item 9 "New" none
item 2 "B" none
item 3 "C" none
)"},
        {__LINE__, "last", 2, R"(item 1 "A" none
item 2 "B" none
item 9 "New" none
item 3 "C" none
)"},
        {__LINE__, "at the end", 3, R"(item 1 "A" none
item 2 "B" none
item 3 "C" none
item 9 "New" none
)"},
        {__LINE__, "past the end", 77, R"(item 1 "A" none
item 2 "B" none
item 3 "C" none
item 9 "New" none
)"},
        {__LINE__, "minus one", UINT(-1), R"(item 1 "A" none
item 2 "B" none
item 3 "C" none
item 9 "New" none
)"},
    };
    for (const InsertCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // Each row needs a fresh menu: an entry left from the row before would shift the
        // positions.
        MenuHandle menu = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1, "A"));
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 2, "B"));
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 3, "C"));
        EXPECT_TRUE(InsertMenuA(menu, c.position, MF_BYPOSITION | MF_STRING, 9, "New"));
        EXPECT_EQ(Dump(menu), c.expected);
        DestroyMenu(menu);
    }
}

TEST_F(MenuTest, RepeatedInsertAtZeroReversesTheOrder)
{
    // The builder relies on this: it inserts children last to first at position 0.
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "Old");
    // The steps give N3, then N2 N3, then N1 N2 N3, with Old pushed down each time. The counter is
    // unsigned, so the loop has to stop at 1; a test for i >= 0 would always hold.
    for (UINT i = 3; i >= 1; --i)
        InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, i, ("N" + std::to_string(i)).c_str());
    EXPECT_EQ(Dump(menu), R"(item 1 "N1" none
item 2 "N2" none
item 3 "N3" none
item 100 "Old" none
)");
    DestroyMenu(menu);
}

TEST_F(MenuTest, SeparatorsKeepTheirIdButNoTextAndReadAsGrayedAndDisabled)
{
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "A");
    // The text is dropped but the id stays, which is why 55 can be read back and searched for
    // below.
    EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 55, "ignored"));
    // This insert moves the others down by one: the new separator with id 0 is at 0, A is at 1 and
    // the separator with id 55 is at 2.
    EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(Dump(menu), R"(separator
item 1 "A" none
separator
)");
    const std::optional<MenuEntry> e = ReadMenuEntry(menu, 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->command, 55u);
    EXPECT_EQ(e->text, "");
    EXPECT_FALSE(e->IsPopup());
    EXPECT_EQ(GetMenuItemID(menu, 2), 55u);
    EXPECT_EQ(GetMenuItemID(menu, 0), 0u);
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_SEPARATOR | MF_GRAYED | MF_DISABLED);
    // The by-command search finds a separator by its id like any other entry, and the state is the
    // same by either way of addressing.
    EXPECT_EQ(GetMenuState(menu, 55, MF_BYCOMMAND), MF_SEPARATOR | MF_GRAYED | MF_DISABLED);
    // Enabling it changes nothing a reader sees: a separator cannot be chosen.
    EXPECT_EQ(EnableMenuItem(menu, 2, MF_BYPOSITION | MF_ENABLED), BOOL(MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_SEPARATOR | MF_GRAYED | MF_DISABLED);
    DestroyMenu(menu);
}

TEST_F(MenuTest, AStringEntryWithoutTextIsASeparator)
{
    MenuHandle menu = CreatePopupMenu();
    // A null text makes the separator here, not a flag. The empty string appended as id 6 stays an
    // ordinary item, so callers must not treat null and "" as the same.
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 4, nullptr));
    // MF_CHECKED is given on purpose, to show that the mark is dropped when the entry turns into a
    // separator. Standing at 0, this entry moves id 4 to position 1 and leaves id 6 at position 2.
    EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 5, nullptr));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 6, ""));
    EXPECT_EQ(Dump(menu), R"(separator
separator
item 6 "" none
)") << "an empty text is still a text";
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_SEPARATOR | MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_SEPARATOR | MF_GRAYED | MF_DISABLED) << "no check mark";
    EXPECT_EQ(GetMenuItemID(menu, 1), 4u);
    EXPECT_EQ(GetMenuStringA(menu, 1, nullptr, 0, MF_BYPOSITION), 0);
    // A popup keeps being a popup without a title.
    MenuHandle popup = CreatePopupMenu();
    // MF_POPUP outweighs the missing title, so the entry at position 3 still owns the popup, and
    // destroying the menu below takes the popup with it.
    EXPECT_TRUE(AppendMenuA(menu, MF_POPUP, AsId(popup), nullptr));
    EXPECT_EQ(GetSubMenu(menu, 3), popup);
    DestroyMenu(menu);
}

TEST_F(MenuTest, GetMenuStateReadsAsTheOriginalPlatformDoes)
{
    MenuHandle menu = CreatePopupMenu();
    MenuHandle three = CreatePopupMenu();
    // The ids in the two filled popups run from 10 to 12 and from 100 to 399. They must stay clear
    // of 1 to 3, because the by-command calls at the end search these popups before they reach the
    // later top-level entries.
    for (UINT i = 0; i < 3; ++i)
        AppendMenuA(three, MF_STRING, 10 + i, "x");
    MenuHandle many = CreatePopupMenu();
    // 300 entries are more than the 255 that one byte can count. The expected state is 300 << 8,
    // or 0x12C00, plus the popup flag, so a reader that keeps only 16 bits would lose part of the
    // count.
    for (UINT i = 0; i < 300; ++i)
        AppendMenuA(many, MF_STRING, 100 + i, "y");
    MenuHandle empty = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, AsId(three), "Three");
    AppendMenuA(menu, MF_POPUP | MF_GRAYED, AsId(empty), "Empty");
    AppendMenuA(menu, MF_POPUP, AsId(many), "Many");
    AppendMenuA(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 1, "Checked");
    AppendMenuA(menu, MF_STRING | MF_HILITE, 2, "Hilite");
    AppendMenuA(menu, MF_STRING | MF_DEFAULT, 3, "Default");
    struct Case {
        int line;
        UINT position;
        UINT state;
    };
    // The states are compared whole, so a stray flag fails a row as surely as a missing one.
    // MF_STRING is zero and leaves no trace in them.
    const Case cases[] = {
        {__LINE__, 0, (3u << 8) | MF_POPUP},              // a popup's count in the high byte
        {__LINE__, 1, MF_POPUP | MF_GRAYED},
        {__LINE__, 2, (300u << 8) | MF_POPUP},            // more than a byte holds: not cut here
        {__LINE__, 3, MF_CHECKED | MF_GRAYED},
        {__LINE__, 4, MF_HILITE},
        {__LINE__, 5, MF_DEFAULT},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.position);
        EXPECT_EQ(GetMenuState(menu, c.position, MF_BYPOSITION), c.state);
    }
    // Marks and state leave the highlight alone.
    CheckMenuItem(menu, 2, MF_BYCOMMAND | MF_CHECKED);
    EnableMenuItem(menu, 2, MF_BYCOMMAND | MF_GRAYED);
    // The highlight set on append, the check mark and the grayed state all stand together: each
    // call replaced its own bits and kept the rest.
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND), MF_HILITE | MF_CHECKED | MF_GRAYED);
    DestroyMenu(menu);
}

TEST_F(MenuTest, ByCommandAPopupsHandleFindsItsEntry)
{
    // bar > "Outer" > "Inner" (a popup): a popup's handle, cut to 32 bits, is its entry's id.
    MenuHandle bar = CreateMenu();
    MenuHandle outer = AppendPopup(bar, "Outer");
    AppendMenuA(outer, MF_STRING, 1, "One");
    MenuHandle inner = AppendPopup(outer, "Inner");
    AppendMenuA(inner, MF_STRING, 7, "Leaf");
    // The by-command calls take a 32-bit UINT, so on a 64-bit platform the upper half of the
    // handle is lost. An entry is therefore matched by the low half of its popup's handle.
    const auto id = [](MenuHandle popup) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(popup)); };

    char text[16] = "";
    // The search starts at the bar and goes down through Outer to reach the entry. The result is
    // 5, the length of "Inner" without the terminator.
    EXPECT_EQ(GetMenuStringA(bar, id(inner), text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "Inner");
    // Outer holds two entries at this point, "One" and the popup "Inner", so the count part is 2
    // << 8. Leaf is not counted, as it belongs to Inner.
    EXPECT_EQ(GetMenuState(bar, id(outer), MF_BYCOMMAND), (2u << 8) | MF_POPUP);
    EXPECT_EQ(EnableMenuItem(bar, id(inner), MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_FALSE(ReadMenuEntry(outer, 1)->IsEnabled());
    // The new entry goes into the menu where the found entry stands, which is Outer, although the
    // call names the bar.
    EXPECT_TRUE(InsertMenuA(bar, id(inner), MF_BYCOMMAND | MF_STRING, 2, "Before inner"));
    EXPECT_EQ(Dump(outer), R"(item 1 "One" none
item 2 "Before inner" none
popup "Inner" grayed {
  item 7 "Leaf" none
}
)");
    EXPECT_TRUE(RemoveMenu(bar, id(inner), MF_BYCOMMAND));
    EXPECT_EQ(Dump(outer), R"(item 1 "One" none
item 2 "Before inner" none
)");
    EXPECT_TRUE(IsMenu(inner)) << "removed, not destroyed";
    EXPECT_EQ(GetMenuState(bar, id(inner), MF_BYCOMMAND), UINT(-1)) << "no longer held";
    EXPECT_EQ(GetMenuState(bar, id(bar), MF_BYCOMMAND), UINT(-1)) << "a menu is not its own entry";
    // After the removal no menu holds inner, so destroying the bar would not reach it. Without
    // this call TearDown would find one menu too many.
    DestroyMenu(inner);
    DestroyMenu(bar);
}

TEST_F(MenuTest, InsertByCommandFindsTheEntryInANestedPopup)
{
    MenuHandle bar = CreateMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 10, "Ten");
    AppendMenuA(popup, MF_STRING, 11, "Eleven");
    AppendMenuA(bar, MF_STRING, 1, "One");
    AppendMenuA(bar, MF_POPUP, AsId(popup), "Sub");

    // Command 11 stands in the popup, so 12 lands there in front of it, between 10 and 11, and the
    // bar's own list keeps its two entries.
    EXPECT_TRUE(InsertMenuA(bar, 11, MF_BYCOMMAND | MF_STRING, 12, "Twelve"));
    EXPECT_EQ(Dump(popup), R"(item 10 "Ten" none
item 12 "Twelve" none
item 11 "Eleven" none
)");
    EXPECT_EQ(Dump(bar), R"(item 1 "One" none
popup "Sub" {
  item 10 "Ten" none
  item 12 "Twelve" none
  item 11 "Eleven" none
}
)");
    // An unknown command makes the insert fail. There is no falling back to an append, as there is
    // for a position past the end.
    EXPECT_FALSE(InsertMenuA(bar, 999, MF_BYCOMMAND | MF_STRING, 13, "Nowhere"));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    DestroyMenu(bar);
}

// ---- [SECTION] reading

TEST_F(MenuTest, GetMenuStringCopiesAndTruncates)
{
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 7, "&Load...");
    struct Case {
        int line;
        int maxCount;
        int expectedReturn;
        const char* expectedText;
    };
    // The text has 8 characters and maxCount includes the terminator. A count of 9 just fits it, 8
    // leaves room for 7 characters, and 1 has room for the terminator alone. The return value is
    // the number of characters copied, not the full length, so a caller cannot learn from it that
    // text was cut.
    const Case cases[] = {
        {__LINE__, 64, 8, "&Load..."},
        {__LINE__, 9, 8, "&Load..."},
        {__LINE__, 8, 7, "&Load.."},
        {__LINE__, 1, 0, ""},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.maxCount);
        // The buffer must be larger than the largest maxCount, 64, because the loop reads the byte
        // at index maxCount to see that its filler is still there.
        std::array<char, 80> buffer;
        buffer.fill('#');
        EXPECT_EQ(GetMenuStringA(menu, 0, buffer.data(), c.maxCount, MF_BYPOSITION), c.expectedReturn);
        EXPECT_STREQ(buffer.data(), c.expectedText);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.maxCount)], '#') << "wrote past maxCount";
    }
    // A null buffer or a count of 0 asks for the length and writes nothing. A negative count is
    // different: it gives 0, also without writing.
    EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 8) << "full length without a buffer";
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetMenuStringA(menu, 0, untouched, 0, MF_BYPOSITION), 8) << "full length for a count of 0";
    EXPECT_EQ(untouched[0], '#');
    EXPECT_EQ(GetMenuStringA(menu, 0, untouched, -1, MF_BYPOSITION), 0);
    EXPECT_EQ(untouched[0], '#');
    char buffer[16] = "untouched";
    EXPECT_EQ(GetMenuStringA(menu, 7, buffer, sizeof buffer, MF_BYCOMMAND), 8);
    EXPECT_STREQ(buffer, "&Load...");
    // A missing entry gives 0 but still writes a terminator, so the caller is left with an empty
    // string and not with the text of an earlier call.
    EXPECT_EQ(GetMenuStringA(menu, 5, buffer, sizeof buffer, MF_BYPOSITION), 0);
    EXPECT_STREQ(buffer, "");
    DestroyMenu(menu);
}

TEST_F(MenuTest, ItemIdsAndSubMenus)
{
    MenuHandle menu = CreatePopupMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 42, "A");
    AppendMenuA(menu, MF_POPUP, AsId(popup), "P");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    EXPECT_EQ(GetMenuItemID(menu, 0), 42u);
    // A popup entry answers -1, the same as a position that does not exist. A caller who needs to
    // tell the two apart has to ask GetSubMenu or GetMenuState.
    EXPECT_EQ(GetMenuItemID(menu, 1), UINT(-1));
    // Zero is a real answer here, the id the separator was given, and must not be taken for a
    // failure.
    EXPECT_EQ(GetMenuItemID(menu, 2), 0u);
    EXPECT_EQ(GetMenuItemID(menu, 3), UINT(-1));
    EXPECT_EQ(GetMenuItemID(menu, -1), UINT(-1));
    EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
    EXPECT_EQ(GetSubMenu(menu, 1), popup);
    EXPECT_EQ(GetSubMenu(menu, 3), nullptr);
    EXPECT_EQ(GetSubMenu(menu, -1), nullptr);
    // The mask is needed because the state of a popup entry also carries its entry count above the
    // flags.
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
    EXPECT_FALSE(ReadMenuEntry(menu, 3));
    EXPECT_FALSE(ReadMenuEntry(menu, -1));
    DestroyMenu(menu);
}

TEST_F(MenuTest, MenuBarsAndPopupsAreTold)
{
    MenuHandle bar = CreateMenu();
    MenuHandle popup = CreatePopupMenu();
    EXPECT_TRUE(platform::IsMenuBar(bar));
    EXPECT_FALSE(platform::IsMenuBar(popup));
    EXPECT_FALSE(platform::IsMenuBar(nullptr));
    DestroyMenu(bar);
    // The handle value has not changed, but the menu behind it is gone, so the answer depends on
    // the menu being alive and not on the handle alone.
    EXPECT_FALSE(platform::IsMenuBar(bar));
    DestroyMenu(popup);
}

// ---- [SECTION] marks and state

TEST_F(MenuTest, CheckMenuItemByCommandReachesNestedPopups)
{
    // bar > Outer > Inner > "Deep" 30
    MenuHandle bar = CreateMenu();
    MenuHandle outer = CreatePopupMenu();
    MenuHandle inner = CreatePopupMenu();
    AppendMenuA(inner, MF_STRING, 31, "Other");
    AppendMenuA(inner, MF_STRING, 30, "Deep");
    AppendMenuA(outer, MF_STRING, 20, "Mid");
    AppendMenuA(outer, MF_POPUP, AsId(inner), "Inner");
    AppendMenuA(bar, MF_POPUP, AsId(outer), "Outer");
    AppendMenuA(bar, MF_STRING, 10, "Top");

    // The return value is the mark before the call. Checking twice gives MF_UNCHECKED and then
    // MF_CHECKED, and unchecking then gives MF_CHECKED. An entry that is not found gives
    // DWORD(-1), which differs from both.
    EXPECT_EQ(CheckMenuItem(bar, 30, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_TRUE(ReadMenuEntry(inner, 1)->IsChecked());
    EXPECT_FALSE(ReadMenuEntry(inner, 0)->IsChecked()) << "only the entry with that command";
    EXPECT_EQ(CheckMenuItem(bar, 30, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_CHECKED});
    EXPECT_EQ(CheckMenuItem(bar, 30, MF_BYCOMMAND | MF_UNCHECKED), DWORD{MF_CHECKED});
    EXPECT_FALSE(ReadMenuEntry(inner, 1)->IsChecked());

    // By position addresses the menu's own entries only.
    EXPECT_EQ(CheckMenuItem(bar, 1, MF_BYPOSITION | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_TRUE(ReadMenuEntry(bar, 1)->IsChecked());
    // The bar has only positions 0 and 1. The entries of its nested popups do not extend that
    // range, so position 2 fails.
    EXPECT_EQ(CheckMenuItem(bar, 2, MF_BYPOSITION | MF_CHECKED), DWORD(-1));
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
    DestroyMenu(bar);
}

TEST_F(MenuTest, ByCommandSearchIsDepthFirstInEntryOrder)
{
    // Command 5 stands in the first popup and again after it: the nested one is found first.
    MenuHandle menu = CreatePopupMenu();
    MenuHandle popup = AppendPopup(menu, "P");
    AppendMenuA(popup, MF_STRING, 5, "Nested");
    AppendMenuA(menu, MF_STRING, 5, "Later");
    // The search enters P before it looks at the next entry of the top menu, so it stops at Nested
    // and never reaches Later. Only the first match is marked, which matters wherever a command is
    // used twice.
    CheckMenuItem(menu, 5, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(ReadMenuEntry(popup, 0)->IsChecked());
    EXPECT_FALSE(ReadMenuEntry(menu, 1)->IsChecked());
    DestroyMenu(menu);
}

TEST_F(MenuTest, EnableMenuItemReturnsThePreviousState)
{
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "A");
    MenuHandle popup = AppendPopup(menu, "P");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 8, "Gray");

    EXPECT_FALSE(ReadMenuEntry(popup, 0)->IsEnabled());
    EXPECT_EQ(EnableMenuItem(menu, 8, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_TRUE(ReadMenuEntry(popup, 0)->IsEnabled());
    // MF_DISABLED and MF_GRAYED are kept as separate states. Both make IsEnabled false, but
    // GetMenuState and the next call's return value still tell which one was set.
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_DISABLED), BOOL(MF_ENABLED));
    EXPECT_FALSE(ReadMenuEntry(menu, 0)->IsEnabled());
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_ENABLED), BOOL(MF_DISABLED));
    EXPECT_TRUE(ReadMenuEntry(menu, 0)->IsEnabled());
    // Position 9 is past the two entries and command 9 stands nowhere in the tree. Both give -1,
    // which no earlier state can be mistaken for, since MF_ENABLED is zero and the others are
    // positive.
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYPOSITION | MF_ENABLED), -1);
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYCOMMAND | MF_ENABLED), -1);
    DestroyMenu(menu);
}

TEST_F(MenuTest, BitmapsReadBackAndNullRestoresDefaults)
{
    // Bitmaps need resources; the menu only stores handles it was given and checks them.
    MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "A");
    // Null is accepted for both bitmaps, while a non-null handle must name a live bitmap. The
    // refused call below leaves the stored value null.
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, nullptr, nullptr));
    const HBITMAP fake = reinterpret_cast<HBITMAP>(std::uintptr_t{0x1234});
    EXPECT_FALSE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, fake, nullptr)) << "not a live bitmap";
    // The menu has a single entry at 0, so even a harmless pair of nulls is refused at position 1.
    EXPECT_FALSE(SetMenuItemBitmaps(menu, 1, MF_BYPOSITION, nullptr, nullptr));
    EXPECT_EQ(ReadMenuEntry(menu, 0)->uncheckedBitmap, nullptr);
    DestroyMenu(menu);
}

// ---- [SECTION] ownership

TEST_F(MenuTest, RemoveMenuLeavesThePopupAliveDeleteMenuDestroysIt)
{
    MenuHandle menu = CreatePopupMenu();
    MenuHandle kept = AppendPopup(menu, "Kept");
    MenuHandle gone = AppendPopup(menu, "Gone");
    MenuHandle goneChild = AppendPopup(gone, "Child");
    // The four are menu, Kept, Gone and Child. A nested popup counts as a menu of its own.
    EXPECT_EQ(LiveMenuCount(), m_startCount + 4);

    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    // Position 0 is right a second time: removing Kept has moved Gone up from position 1.
    EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(IsMenu(goneChild)) << "deleting destroys the popup's own popups too";
    EXPECT_EQ(GetMenuItemCount(menu), 0);

    // Detached, the popup can go into another menu and dies with that one.
    MenuHandle other = CreatePopupMenu();
    EXPECT_TRUE(AppendMenuA(other, MF_POPUP, AsId(kept), "Again"));
    DestroyMenu(other);
    EXPECT_FALSE(IsMenu(kept));
    DestroyMenu(menu);
}

TEST_F(MenuTest, RemoveByCommandTakesTheEntryFromItsNestedPopup)
{
    MenuHandle menu = CreatePopupMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 5, "Five");
    AppendMenuA(popup, MF_STRING, 6, "Six");
    AppendMenuA(menu, MF_POPUP, AsId(popup), "P");
    EXPECT_TRUE(RemoveMenu(menu, 5, MF_BYCOMMAND));
    EXPECT_EQ(Dump(popup), "item 6 \"Six\" none\n");
    // The first call took out the only entry with command 5, so the second one has nothing left to
    // find.
    EXPECT_FALSE(RemoveMenu(menu, 5, MF_BYCOMMAND));
    DestroyMenu(menu);
}

TEST_F(MenuTest, DestroyMenuKillsEveryNestedPopupAndItsHandles)
{
    MenuHandle bar = CreateMenu();
    std::vector<MenuHandle> popups;
    // Two levels under two entries of the bar.
    for (int i = 0; i < 2; ++i) {
        MenuHandle p = AppendPopup(bar, "P");
        MenuHandle q = AppendPopup(p, "Q");
        AppendMenuA(q, MF_STRING, static_cast<UINT_PTR>(100 + i), "Leaf");
        popups.push_back(p);
        popups.push_back(q);
    }
    // The bar is one menu and each of its two entries brings a P and a Q, so the sum is 1 + 2 * 2
    // = 5.
    EXPECT_EQ(LiveMenuCount(), m_startCount + 5);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(LiveMenuCount(), m_startCount);
    for (MenuHandle m : popups) {
        EXPECT_FALSE(IsMenu(m));
        // A dead handle gives -1, while a live menu without entries gives 0, so the two can be
        // told apart.
        EXPECT_EQ(GetMenuItemCount(m), -1);
    }
    EXPECT_FALSE(DestroyMenu(bar)) << "a second destroy finds nothing";
}

TEST_F(MenuTest, AFreedSlotReusedDoesNotReviveOldHandles)
{
    MenuHandle old = CreatePopupMenu();
    AppendMenuA(old, MF_STRING, 1, "Old");
    DestroyMenu(old);
    // The next menus very likely reuse the slot; whatever they get, the old handle stays dead.
    std::vector<MenuHandle> fresh;
    for (int i = 0; i < 4; ++i) {
        fresh.push_back(CreatePopupMenu());
        AppendMenuA(fresh.back(), MF_STRING, 2, "New");
    }
    for (MenuHandle f : fresh)
        EXPECT_NE(f, old);
    EXPECT_FALSE(IsMenu(old));
    EXPECT_FALSE(AppendMenuA(old, MF_STRING, 3, "Through the old handle"));
    // Each new menu must hold just its own entry. This shows that the append through the old
    // handle failed without landing in a menu that may now use the same slot.
    for (MenuHandle f : fresh) {
        EXPECT_EQ(Dump(f), "item 2 \"New\" none\n");
        DestroyMenu(f);
    }
}

TEST_F(MenuTest, APopupHeldByTwoMenusThenDetachedFromOne)
{
    // What the builder does: template > popup; the bar takes it too; the template lets go.
    MenuHandle templ = CreateMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 48000, "Item");
    AppendMenuA(templ, MF_POPUP, AsId(popup), "Ostrel");
    MenuHandle bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&Menu");

    // A popup may be inserted while another menu still holds it. Position 1 is the end of the bar,
    // which has one entry so far.
    ASSERT_TRUE(InsertMenuA(bar, 1, MF_BYPOSITION | MF_POPUP, AsId(popup), "Ostrel"));
    EXPECT_EQ(GetSubMenu(bar, 1), popup);
    EXPECT_EQ(GetSubMenu(templ, 0), popup);
    // The template has to let go before it is destroyed. Destroying a menu also destroys the
    // popups it still holds, even those another menu holds too, and the bar would be left with a
    // dead entry.
    EXPECT_TRUE(RemoveMenu(templ, 0, MF_BYPOSITION));
    EXPECT_TRUE(DestroyMenu(templ));
    EXPECT_TRUE(IsMenu(popup)) << "the bar still holds it";
    EXPECT_EQ(Dump(popup), "item 48000 \"Item\" none\n");

    // Taking it off the bar and destroying it is the remove path.
    EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(Dump(bar), "item 1 \"&Menu\" none\n");
    DestroyMenu(bar);
}

TEST_F(MenuTest, DestroyingOneHolderLeavesADeadEntryInTheOther)
{
    MenuHandle a = CreatePopupMenu();
    MenuHandle b = CreatePopupMenu();
    MenuHandle shared = CreatePopupMenu();
    AppendMenuA(shared, MF_STRING, 9, "S");
    AppendMenuA(a, MF_POPUP, AsId(shared), "Shared");
    AppendMenuA(b, MF_POPUP, AsId(shared), "Shared");
    // Holders are not counted: the first one destroyed takes the popup with it, although b still
    // has an entry for it.
    DestroyMenu(a);
    EXPECT_FALSE(IsMenu(shared));
    // The entry stays, but nothing reaches the dead popup through it.
    EXPECT_EQ(GetMenuItemCount(b), 1);
    EXPECT_EQ(GetSubMenu(b, 0), nullptr);
    EXPECT_EQ(CheckMenuItem(b, 9, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
    const std::optional<MenuEntry> e = ReadMenuEntry(b, 0);
    ASSERT_TRUE(e);
    // ReadMenuEntry hands out the stored entry as it is, whereas GetSubMenu gives null for a dead
    // popup. Code that uses the popup field directly must expect a handle that the menu calls
    // refuse.
    EXPECT_EQ(GetMenuItemCount(e->popup), -1);
    EXPECT_TRUE(RemoveMenu(b, 0, MF_BYPOSITION)) << "a dead entry can still be taken out";
    EXPECT_EQ(GetMenuItemCount(b), 0);
    EXPECT_TRUE(DestroyMenu(b));
}

TEST_F(MenuTest, PopupInsertsThatWouldMakeALoopAreRefused)
{
    // a > b > c
    MenuHandle a = CreatePopupMenu();
    MenuHandle b = CreatePopupMenu();
    MenuHandle c = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(b, MF_POPUP, AsId(c), "c"));
    ASSERT_TRUE(AppendMenuA(a, MF_POPUP, AsId(b), "b"));
    struct Case {
        int line;
        const char* name;
        MenuHandle target;
        MenuHandle popup;
    };
    // With a > b > c, putting a under b or c would lead back to a, and a menu put into itself is
    // the shortest loop. The check has to follow the whole chain below the popup, as the
    // grandparent row shows, and not just its direct entries.
    const Case cases[] = {
        {__LINE__, "itself", a, a},
        {__LINE__, "its parent", b, a},
        {__LINE__, "its grandparent", c, a},
        {__LINE__, "leaf into itself", c, c},
    };
    for (const Case& k : cases) {
        const ::testing::ScopedTrace trace(__FILE__, k.line, k.name);
        EXPECT_FALSE(InsertMenuA(k.target, 0, MF_BYPOSITION | MF_POPUP, AsId(k.popup), "loop"));
    }
    // A refused insert must leave its target unchanged: a still has only b, b only c, and c
    // nothing.
    EXPECT_EQ(GetMenuItemCount(a), 1);
    EXPECT_EQ(GetMenuItemCount(b), 1);
    EXPECT_EQ(GetMenuItemCount(c), 0);
    // Sharing without a loop is fine: c into a directly.
    EXPECT_TRUE(AppendMenuA(a, MF_POPUP, AsId(c), "c again"));
    // After b lets c go, a still holds c, so a may not go under c...
    RemoveMenu(b, 0, MF_BYPOSITION);
    EXPECT_FALSE(InsertMenuA(c, 0, MF_BYPOSITION | MF_POPUP, AsId(a), "loop"));
    // ...but b is no longer above c, so c may hold b.
    EXPECT_TRUE(AppendMenuA(c, MF_POPUP, AsId(b), "b under c"));
    // Now a holds both b and c, and c holds b as well, so b can be reached by two paths. The
    // destroy has to cope with meeting it twice, and TearDown's count confirms that nothing is
    // left over.
    DestroyMenu(a);
    EXPECT_FALSE(IsMenu(b));
    EXPECT_FALSE(IsMenu(c));
}

TEST_F(MenuTest, DeepChainBuildsAndDestroysWithoutRecursion)
{
    // Built from the leaf up, as the builder's recursion unwinds.
    constexpr int kDepth = 100000;
    MenuHandle top = CreatePopupMenu();
    AppendMenuA(top, MF_STRING, 7, "Leaf");
    for (int i = 0; i < kDepth; ++i) {
        MenuHandle parent = CreatePopupMenu();
        // The insert is also where loops are refused, so that check runs at each step. If it
        // walked the whole chain below each new parent, building 100000 levels would take about
        // 100000 * 100000 / 2, or 5 billion, steps.
        ASSERT_TRUE(InsertMenuA(parent, 0, MF_BYPOSITION | MF_POPUP, AsId(top), "Down")) << i;
        top = parent;
    }
    // The loop makes kDepth parents, and the menu with the leaf, made before it, is the one more.
    EXPECT_EQ(LiveMenuCount(), m_startCount + kDepth + 1);
    // The by-command search walks the whole depth.
    EXPECT_EQ(CheckMenuItem(top, 7, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    // With one nested call per level this would need over 100000 stack frames, as would the search
    // above.
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_EQ(LiveMenuCount(), m_startCount);
}

// ---- [SECTION] bad handles

TEST_F(MenuTest, EveryOperationRefusesBadHandles)
{
    MenuHandle destroyed = CreatePopupMenu();
    AppendMenuA(destroyed, MF_STRING, 1, "A");
    DestroyMenu(destroyed);
    MenuHandle live = CreatePopupMenu();
    AppendMenuA(live, MF_STRING, 1, "A");
    // This text serves twice: as the state that the live menu must still have at the end, and
    // through its address as a pointer that is no menu handle.
    const std::string before = Dump(live);

    // The values range from plainly wrong to nearly right. The menu-shaped one is 0x14D000001,
    // with 1 above bit 32, 0x4D in the kind byte at bits 24 to 31, and 1 in the low bits. The one
    // after it is the live menu's own handle with only its generation raised by one.
    const struct {
        int line;
        const char* name;
        MenuHandle bad;
    } handles[] = {
        {__LINE__, "null", nullptr},
        {__LINE__, "destroyed", destroyed},
        {__LINE__, "made up", MadeUp(0xDEADBEEF)},
        {__LINE__, "made up, menu-shaped", MadeUp((std::uintptr_t{1} << 32) | (std::uintptr_t{0x4D} << 24) | 1)},
        {__LINE__, "live menu, other generation",
         MadeUp(reinterpret_cast<std::uintptr_t>(live) + (std::uintptr_t{1} << 32))},
        {__LINE__, "odd pointer", MadeUp(reinterpret_cast<std::uintptr_t>(&before))},
    };
    for (const auto& [line, name, bad] : handles) {
        const ::testing::ScopedTrace trace(__FILE__, line, name);
        // Null and the destroyed handle are never skipped, since they must be refused whatever
        // else is in the table.
        if (bad && bad != destroyed && IsMenu(bad))
            continue; // the menu-shaped guess happened to name a live menu of another test
        // The buffer starts with text in it, so the check for an empty string shows that the
        // refused call did write a terminator.
        char buffer[8] = "x";
        EXPECT_FALSE(IsMenu(bad));
        EXPECT_FALSE(DestroyMenu(bad));
        EXPECT_FALSE(InsertMenuA(bad, 0, MF_BYPOSITION | MF_STRING, 1, "x"));
        EXPECT_FALSE(InsertMenuA(bad, 1, MF_BYCOMMAND | MF_STRING, 1, "x"));
        EXPECT_FALSE(AppendMenuA(bad, MF_STRING, 1, "x"));
        EXPECT_FALSE(RemoveMenu(bad, 0, MF_BYPOSITION));
        EXPECT_FALSE(DeleteMenu(bad, 0, MF_BYPOSITION));
        EXPECT_EQ(GetMenuItemCount(bad), -1);
        EXPECT_EQ(GetSubMenu(bad, 0), nullptr);
        EXPECT_EQ(GetMenuItemID(bad, 0), UINT(-1));
        EXPECT_EQ(GetMenuStringA(bad, 0, buffer, sizeof buffer, MF_BYPOSITION), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(GetMenuState(bad, 0, MF_BYPOSITION), UINT(-1));
        EXPECT_FALSE(SetMenuItemBitmaps(bad, 0, MF_BYPOSITION, nullptr, nullptr));
        EXPECT_EQ(CheckMenuItem(bad, 0, MF_BYPOSITION | MF_CHECKED), DWORD(-1));
        EXPECT_EQ(EnableMenuItem(bad, 0, MF_BYPOSITION | MF_GRAYED), -1);
        EXPECT_FALSE(ReadMenuEntry(bad, 0));
        EXPECT_FALSE(platform::IsMenuBar(bad));
        // As the popup of an insert into a good menu.
        EXPECT_FALSE(AppendMenuA(live, MF_POPUP, AsId(bad), "bad popup"));
    }
    EXPECT_EQ(Dump(live), before) << "a bad call changed another menu";
    DestroyMenu(live);
}

TEST_F(MenuTest, OtherKindsOfHandleAreNotMenus)
{
    // A live menu's handle with only its kind changed to a bitmap's.
    MenuHandle menu = CreatePopupMenu();
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(menu);
    // The mask clears only bits 24 to 31 before the new kind goes in. Slot and generation stay
    // those of the live menu, so the kind is the one thing that can make the lookup fail.
    const MenuHandle bitmapShaped = MadeUp((value & ~(std::uintptr_t{0xFF} << 24)) | (std::uintptr_t{0x42} << 24));
    // If the two values were equal, the checks below would be testing the real menu, so the test
    // stops here in that case.
    ASSERT_NE(bitmapShaped, menu);
    EXPECT_FALSE(IsMenu(bitmapShaped));
    EXPECT_FALSE(AppendMenuA(bitmapShaped, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
}

// ---- [SECTION] revisions

TEST_F(MenuTest, EveryChangeToAMenusOwnEntriesGivesItANewRevisionAndReadingGivesNone)
{
    // "A" (command 1), a popup "P" holding "B" (command 2), "C" (command 3).
    MenuHandle menu = CreatePopupMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "A");
    AppendMenuA(popup, MF_STRING, 2, "B");
    AppendMenuA(menu, MF_POPUP, AsId(popup), "P");
    AppendMenuA(menu, MF_STRING, 3, "C");

    // A row pairs one action with whether it should give each of the two menus a new revision. The
    // actions capture the menus by reference and run inside this test, while those are still
    // alive.
    struct Change {
        int line;
        const char* name;
        std::function<void()> change;
        bool menuChanges;
        bool popupChanges;
    };
    // The rows run in order on the same two menus and build on each other. Command 5, inserted
    // into the popup by the second row, is what a later row removes, and the delete takes out D
    // again, so the popup is back at position 1 for the reads. MF_BYCOMMAND is zero, so a call
    // with MF_STRING or MF_CHECKED alone addresses by command.
    const Change changes[] = {
        {__LINE__, "insert", [&] { InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 4, "D"); }, true, false},
        {__LINE__, "insert by command into the popup", [&] { InsertMenuA(menu, 2, MF_STRING, 5, "E"); }, false, true},
        {__LINE__, "append a separator", [&] { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }, true, false},
        {__LINE__, "check by command in the popup", [&] { CheckMenuItem(menu, 2, MF_CHECKED); }, false, true},
        {__LINE__, "enable", [&] { EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED); }, true, false},
        {__LINE__, "bitmaps", [&] { SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, nullptr, nullptr); }, true, false},
        {__LINE__, "remove by command from the popup", [&] { RemoveMenu(menu, 5, MF_BYCOMMAND); }, false, true},
        {__LINE__, "delete", [&] { DeleteMenu(menu, 0, MF_BYPOSITION); }, true, false},
        // What only reads, or fails, changes nothing.
        {__LINE__, "read", [&] {
             char text[8];
             GetMenuStringA(menu, 0, text, 8, MF_BYPOSITION);
             GetMenuState(menu, 1, MF_BYPOSITION);
             ReadMenuEntry(menu, 1);
             GetSubMenu(menu, 1);
         }, false, false},
        {__LINE__, "a failed insert", [&] { InsertMenuA(menu, 999, MF_STRING, 6, "F"); }, false, false},
        {__LINE__, "a failed remove", [&] { RemoveMenu(menu, 99, MF_BYPOSITION); }, false, false},
    };
    for (const Change& c : changes) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        const std::uint64_t menuBefore = platform::MenuRevision(menu);
        const std::uint64_t popupBefore = platform::MenuRevision(popup);
        c.change();
        // Comparing against the expected flag catches both kinds of mistake: a change that gave no
        // new revision, and a new revision for a menu whose own entries did not change. A change
        // inside the popup does not count for the menu that holds it.
        EXPECT_EQ(platform::MenuRevision(menu) != menuBefore, c.menuChanges);
        EXPECT_EQ(platform::MenuRevision(popup) != popupBefore, c.popupChanges);
        EXPECT_NE(platform::MenuRevision(menu), 0u);
        // Two live menus do not share a revision here, so one number is enough to tell both which
        // menu was read and in which state.
        EXPECT_NE(platform::MenuRevision(menu), platform::MenuRevision(popup));
    }
    DestroyMenu(menu);
    // Zero stands for no live menu, which is why the loop above insists that a live one never
    // gives it.
    EXPECT_EQ(platform::MenuRevision(menu), 0u);
    EXPECT_EQ(platform::MenuRevision(popup), 0u) << "destroyed with its holder";
    EXPECT_EQ(platform::MenuRevision(nullptr), 0u);
}

TEST_F(MenuTest, AMenuMadeWhereAnotherWasNeverReadsAsItsRevision)
{
    // A host that kept the old menu's revision must see the new one as changed, even when the
    // handle table gives out the same slot.
    MenuHandle old = CreatePopupMenu();
    AppendMenuA(old, MF_STRING, 1, "A");
    // The revision has to be read before the destroy, since a dead handle would give 0.
    const std::uint64_t oldRevision = platform::MenuRevision(old);
    DestroyMenu(old);
    MenuHandle fresh = CreatePopupMenu();
    // The new menu goes through the same steps as the old one. A counter that started afresh in
    // each menu would arrive at the same number, and the comparison below would fail.
    AppendMenuA(fresh, MF_STRING, 1, "A");
    EXPECT_NE(platform::MenuRevision(fresh), oldRevision);
    EXPECT_NE(platform::MenuRevision(fresh), 0u);
    DestroyMenu(fresh);
}

} // namespace
