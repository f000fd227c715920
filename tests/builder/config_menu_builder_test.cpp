// The tree becomes platform menus: order, commands, popups, separators, balls, check marks, and
// the "Ostrel" popup in the main window's menu bar.

#include "builder_fixture.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using builder_test::BallName;
using builder_test::BuilderTest;
using builder_test::Dump;
using builder_test::LoadText;

// The fixture's constructor writes through AfxGetApp(), so an application object has to exist
// before the first test is constructed.
CWinApp theApp("BuilderTest");

namespace {

// Items are numbered from 0 in file order, straight through branches, and an item's command is
// 48000 plus its number. "Pick" inside the branch is therefore 48001 and "Quit demo" after it
// 48002; the separator and the branch itself use up no number.
const char* const kSample = "// sample configuration\r\n"
                            "ITEM Open a file\r\n"
                            "COMMENT any text shown as associated data\r\n"
                            "FUNCTION file_open\r\n"
                            "SEPARATOR\r\n"
                            "BEGIN_BRANCH\r\n"
                            "BRANCH_NAME Colours\r\n"
                            "ITEM Pick\r\n"
                            "FUNCTION PICK_COLOR\r\n"
                            "END_BRANCH\r\n"
                            "ITEM Quit demo\r\n"
                            "FUNCTION none\r\n";

// ---- [SECTION] building into any popup

TEST_F(BuilderTest, PopulateInsertsTheTreeAboveWhatThePopupHeld)
{
    CConfigMenu menu;
    LoadText(menu, kSample);
    MenuHandle rightClick = LoadMenuA(IDR_MAINMENU);
    // This popup belongs to the loaded menu, so destroying `rightClick` at the end destroys it
    // too, together with the nested popup the tree added.
    MenuHandle popup = GetSubMenu(rightClick, 0);

    menu.PopulateMenu(popup);

    EXPECT_EQ(Dump(popup), R"(item 48000 "Open a file" amber
separator
popup "Colours" {
  item 48001 "Pick" amber
}
item 48002 "Quit demo" red
item 32769 "&Load..." none
item 32772 "&Remove" none
item 57664 "&About..." none
)");
    DestroyMenu(rightClick);
}

TEST_F(BuilderTest, NestedAndEmptyBranchesBecomeNestedPopupsInFileOrder)
{
    CConfigMenu menu;
    // Numbering goes depth first: "gamma" is 48002, and "delta", which follows the closed inner
    // branch, continues with 48003.
    LoadText(menu, "BEGIN_BRANCH\nBRANCH_NAME Outer\n"
                   "ITEM alpha\n"
                   "BEGIN_BRANCH\nBRANCH_NAME Inner\n"
                   "ITEM beta\nSEPARATOR\nITEM gamma\n"
                   "BEGIN_BRANCH\nBRANCH_NAME Empty\nEND_BRANCH\n"
                   "END_BRANCH\n"
                   "ITEM delta\n"
                   "END_BRANCH\n"
                   "ITEM zulu\n");
    MenuHandle popup = CreatePopupMenu();

    menu.PopulateMenu(popup);

    EXPECT_EQ(Dump(popup), R"(popup "Outer" {
  item 48000 "alpha" green
  popup "Inner" {
    item 48001 "beta" green
    separator
    item 48002 "gamma" green
    popup "Empty" {
    }
  }
  item 48003 "delta" green
}
item 48004 "zulu" red
)");
    // The empty branch is a real, empty popup.
    MenuHandle inner = GetSubMenu(GetSubMenu(popup, 0), 1);
    // Separators count as positions: "beta" is 0, the separator 1, "gamma" 2 and the empty branch
    // 3.
    MenuHandle empty = GetSubMenu(inner, 3);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetMenuItemCount(empty), 0);
    DestroyMenu(popup);
}

TEST_F(BuilderTest, CheckedItemsShowACheckAndEveryItemIsEnabled)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\nBEGIN_BRANCH\nBRANCH_NAME Sub\nITEM Query\nEND_BRANCH\nITEM zoom\n");
    // Item 1 is "Query" inside the branch, so the lookup goes by item number across nesting
    // levels. The flag is set before populating because the check mark is expected on entries
    // built afterwards.
    menu.FindItem(1)->m_bChecked = true;
    MenuHandle popup = CreatePopupMenu();
    // An entry that was grayed before stays as it was: only the tree's entries are enabled.
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 7, "Old");

    menu.PopulateMenu(popup);

    EXPECT_EQ(Dump(popup), R"(item 48000 "Alpha" green
popup "Sub" {
  item 48001 "Query" red checked
}
item 48002 "zoom" red
item 7 "Old" none grayed
)");
    DestroyMenu(popup);
}

TEST_F(BuilderTest, AnEmptyTreeLeavesThePopupAsItWas)
{
    // Nothing is loaded, so the tree has no entries and the popup must not even gain a separator.
    CConfigMenu menu;
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 5, "Keep");

    menu.PopulateMenu(popup);

    EXPECT_EQ(Dump(popup), "item 5 \"Keep\" none\n");
    DestroyMenu(popup);
}

// ---- [SECTION] the ball by first letter

struct BallCase {
    // The table row's own source line; the test puts it in its trace so that a failure points at
    // the row, not just at the shared test body.
    int line;
    std::string name;
    std::string ball;
};

// Listed by the name it tests rather than as raw bytes.
void PrintTo(const BallCase& c, std::ostream* os) { *os << '"' << c.name << "\" -> " << c.ball; }

const BallCase kBallCases[] = {
    {__LINE__, "Alpha", "green"},
    {__LINE__, "hotel", "green"},
    {__LINE__, "Item", "amber"},
    {__LINE__, "paste", "amber"},
    {__LINE__, "Query", "red"},
    {__LINE__, "zoom", "red"},
    {__LINE__, "Hx", "green"},
    {__LINE__, "ix", "amber"},
    {__LINE__, "Px", "amber"},
    {__LINE__, "qx", "red"},
    {__LINE__, "Z", "red"},
    {__LINE__, "42nd", "none"},
    {__LINE__, "&Open", "none"},
    {__LINE__, "", "none"},
    {__LINE__, "@home", "none"},
    {__LINE__, "[x]", "none"},
    {__LINE__, "`tick", "none"},
    {__LINE__, "{x}", "none"},
    {__LINE__, "\xC9t\xE9", "none"},
};

class BallByLetter : public BuilderTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(BallByLetter, FirstLetterChoosesTheBall)
{
    const ::testing::ScopedTrace trace(__FILE__, GetParam().line, GetParam().name);
    CConfigMenu menu;
    // The empty name produces the line "ITEM " with nothing after the space, which must still
    // become an entry with empty text.
    LoadText(menu, "ITEM " + GetParam().name + "\n");
    MenuHandle popup = CreatePopupMenu();

    menu.PopulateMenu(popup);

    const auto entry = platform::ReadMenuEntry(popup, 0);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, GetParam().name);
    EXPECT_EQ(platform::testing::MarkName(entry->uncheckedBitmap, BallName()), GetParam().ball);
    EXPECT_EQ(entry->uncheckedBitmap, entry->checkedBitmap) << "both marks carry the same ball";
    DestroyMenu(popup);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BallByLetter,
    ::testing::ValuesIn(kBallCases),
    // Not `info`: the macro's own parameter has that name.
    [](const ::testing::TestParamInfo<BallCase>& row) {
        // GoogleTest needs unique names made of letters, digits and underscores. The index keeps
        // them apart where the replacement makes names equal: "[x]" and "{x}" both turn into
        // "_x_", giving "15__x_" and "17__x_".
        std::string name = std::to_string(row.index) + "_";
        // The cast matters for the last row: where char is signed, \xC9 is negative, and isalnum
        // is undefined for such values.
        for (const char c : row.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(BuilderTest, BallsAreLoadedOnceAndSharedByEveryMenu)
{
    CConfigMenu menu;
    // One item from each band, so that populating needs all three balls.
    LoadText(menu, "ITEM Alpha\nITEM Item\nITEM Zulu\n");
    MenuHandle first = CreatePopupMenu();
    MenuHandle second = CreatePopupMenu();

    menu.PopulateMenu(first);
    // The baseline is taken after the first popup, not before it, because the balls are
    // process-wide and an earlier test may or may not have loaded them already.
    const std::size_t bitmapsAfterFirst = platform::LiveBitmapCount();
    menu.PopulateMenu(second);

    EXPECT_EQ(platform::LiveBitmapCount(), bitmapsAfterFirst) << "no bitmap loaded again";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(platform::ReadMenuEntry(first, i)->uncheckedBitmap,
                  platform::ReadMenuEntry(second, i)->uncheckedBitmap);
    DestroyMenu(first);
    DestroyMenu(second);
    EXPECT_EQ(platform::LiveBitmapCount(), bitmapsAfterFirst) << "menus do not own the balls";
}

TEST_F(BuilderTest, SetItemBitmapMarksOnlyTheFirstEntryAndIgnoresOtherNumbers)
{
    CConfigMenu menu;
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "one");
    AppendMenuA(popup, MF_STRING, 2, "two");

    menu.SetItemBitmap(popup, 99);
    menu.SetItemBitmap(popup, 103);
    EXPECT_EQ(Dump(popup), "item 1 \"one\" none\nitem 2 \"two\" none\n");

    menu.SetItemBitmap(popup, IDB_BALL_ORANGE);
    EXPECT_EQ(Dump(popup), "item 1 \"one\" amber\nitem 2 \"two\" none\n");
    DestroyMenu(popup);
}

// ---- [SECTION] the menu bar

TEST_F(BuilderTest, AddToMenuBarPutsTheOstrelPopupRightOfMenuAndRemoveTakesItOff)
{
    CConfigMenu menu;
    LoadText(menu, kSample);
    // Counted after loading, so the difference below is due to the menu bar alone: one menu for
    // "Ostrel" and one for "Colours".
    const std::size_t menusBefore = platform::LiveMenuCount();

    ASSERT_TRUE(menu.AddToMenuBar(1));

    EXPECT_EQ(Dump(Bar()), R"(popup "&Menu" {
  item 32769 "&Load..." none
  item 32772 "&Remove" none
  item 57664 "&About..." none
}
popup "Ostrel" {
  item 48000 "Open a file" amber
  separator
  popup "Colours" {
    item 48001 "Pick" amber
  }
  item 48002 "Quit demo" red
}
)");
    // The template is gone; the bar holds the popup and its nested one.
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore + 2);
    // The fixture cleared this list after setting up its own bar, so the one change is the redraw
    // for the added popup; removal brings the second.
    ASSERT_EQ(m_host.menuBarChanges.size(), 1u);
    EXPECT_EQ(m_host.menuBarChanges[0], m_window.GetSafeHwnd());

    EXPECT_TRUE(menu.RemoveFromMenuBar());

    EXPECT_EQ(Dump(Bar()), R"(popup "&Menu" {
  item 32769 "&Load..." none
  item 32772 "&Remove" none
  item 57664 "&About..." none
}
)");
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore) << "the popup is destroyed with its entry";
    EXPECT_EQ(m_host.menuBarChanges.size(), 2u);
}

TEST_F(BuilderTest, AddToMenuBarAtAPositionPastTheEndAppends)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\n");

    // The bar holds one entry, so position 7 lies well past its end and the popup lands at index
    // 1.
    ASSERT_TRUE(menu.AddToMenuBar(7));

    ASSERT_EQ(GetMenuItemCount(Bar()), 2);
    EXPECT_EQ(platform::ReadMenuEntry(Bar(), 1)->text, "Ostrel");
}

TEST_F(BuilderTest, ATreeOfOnlyASeparatorStillGetsItsPopup)
{
    CConfigMenu menu;
    // A separator has no item number, yet it makes the tree non-empty. A tree with nothing loaded
    // is refused instead, as the Missing::Tree case shows.
    LoadText(menu, "SEPARATOR\n");

    ASSERT_TRUE(menu.AddToMenuBar(1));

    MenuHandle ostrel = GetSubMenu(Bar(), 1);
    EXPECT_EQ(Dump(ostrel), "separator\n");
}

TEST_F(BuilderTest, RemoveFromMenuBarTakesOnlyTheLeftmostOstrel)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\n");
    ASSERT_TRUE(menu.AddToMenuBar(1));
    ASSERT_TRUE(menu.AddToMenuBar(2));
    // Both popups have the same title and contents, so the handle is what tells afterwards which
    // of them stayed.
    MenuHandle second = GetSubMenu(Bar(), 2);
    const std::size_t menusBefore = platform::LiveMenuCount();

    EXPECT_TRUE(menu.RemoveFromMenuBar());

    ASSERT_EQ(GetMenuItemCount(Bar()), 2);
    EXPECT_EQ(GetSubMenu(Bar(), 1), second) << "the rightmost one stays";
    // The tree has no branches, so taking off one "Ostrel" destroys exactly one menu.
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore - 1);
}

TEST_F(BuilderTest, RemoveFromMenuBarMatchesTheTitleExactly)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\n");
    // One title differs in case and the other by a trailing space, so neither a case-blind nor a
    // prefix comparison would pass.
    AppendMenuA(Bar(), MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "ostrel");
    AppendMenuA(Bar(), MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Ostrel ");
    const std::string before = Dump(Bar());

    EXPECT_TRUE(menu.RemoveFromMenuBar()) << "the bar was searched, though nothing matched";

    EXPECT_EQ(Dump(Bar()), before);
}

// ---- [SECTION] failure paths change nothing

enum class Missing { Tree, MainWindow, MenuBar, Template };

// Each parameter takes away one thing that AddToMenuBar needs and leaves the others in place.
class AddToMenuBarFails : public BuilderTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(AddToMenuBarFails, ReturnsFalseAndChangesNothing)
{
    CConfigMenu menu;
    if (GetParam() != Missing::Tree)
        LoadText(menu, kSample);
    if (GetParam() == Missing::MainWindow)
        AfxGetApp()->m_pMainWnd = nullptr;
    if (GetParam() == Missing::MenuBar) {
        DestroyMenu(m_window.GetMenu());
        m_window.SetMenu(nullptr);
        // Drops whatever the two lines above recorded, since the test ends by expecting no bar
        // change at all.
        m_host.menuBarChanges.clear();
    }
    const platform::ResourceSet noMenus{.dialogs = {}, .menus = {}, .strings = {}, .bitmaps = {}, .icons = {}};
    // Declared outside the `if` so that the replaced resources stay in force until the test ends.
    // `noMenus` is declared before it and so outlives it.
    std::optional<platform::testing::ScopedResources> withoutTemplate;
    if (GetParam() == Missing::Template)
        withoutTemplate.emplace(noMenus);
    const std::string before = Dump(Bar());
    // Taken after the setup, because the MenuBar case has just destroyed menus of its own.
    const std::size_t menusBefore = platform::LiveMenuCount();

    EXPECT_FALSE(menu.AddToMenuBar(1));

    EXPECT_EQ(Dump(Bar()), before);
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore) << "nothing built is left behind";
    EXPECT_TRUE(m_host.menuBarChanges.empty());
}

std::string MissingName(const ::testing::TestParamInfo<Missing>& info)
{
    // Indexed by the enumerator's value, so the order must follow the declaration of Missing:
    // MenuBar is 2. A new enumerator needs a name here, or the lookup reads past the end.
    constexpr const char* names[] = {"Tree", "MainWindow", "MenuBar", "Template"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, AddToMenuBarFails,
                         ::testing::Values(Missing::Tree, Missing::MainWindow, Missing::MenuBar, Missing::Template),
                         MissingName);

class RemoveFromMenuBarFails : public BuilderTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(RemoveFromMenuBarFails, ReturnsFalseAndChangesNothing)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\n");
    // The popup is put on the bar while everything is still present, so that each failing removal
    // has an "Ostrel" it could have taken.
    ASSERT_TRUE(menu.AddToMenuBar(1));
    if (GetParam() == Missing::Tree)
        menu.Clear();
    if (GetParam() == Missing::MainWindow)
        AfxGetApp()->m_pMainWnd = nullptr;
    const platform::ResourceSet noMenus{};
    std::optional<platform::testing::ScopedResources> withoutTemplate;
    if (GetParam() == Missing::Template)
        withoutTemplate.emplace(noMenus);
    // Bar() asks the fixture's window directly, so the dump works even when the application's main
    // window pointer is null.
    const std::string before = Dump(Bar());

    EXPECT_FALSE(menu.RemoveFromMenuBar());

    EXPECT_EQ(Dump(Bar()), before);
}

// MenuBar is absent from this list because the test body compares the bar before and after; the
// test below covers a window without one.
INSTANTIATE_TEST_SUITE_P(Paths, RemoveFromMenuBarFails,
                         ::testing::Values(Missing::Tree, Missing::MainWindow, Missing::Template), MissingName);

TEST_F(BuilderTest, RemoveFromAWindowWithoutMenuBarFails)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\n");
    DestroyMenu(m_window.GetMenu());
    m_window.SetMenu(nullptr);

    EXPECT_FALSE(menu.RemoveFromMenuBar());
}

// ---- [SECTION] size

TEST_F(BuilderTest, DeeplyNestedBranchesBuildAndDestroyWithoutExhaustingTheStack)
{
    constexpr int depth = 100000;
    std::string text;
    // Each level adds 31 characters, 13 for BEGIN_BRANCH and 18 for its name line, so 32 per level
    // also leaves room for the final item.
    text.reserve(depth * 32);
    for (int i = 0; i < depth; ++i)
        text += "BEGIN_BRANCH\nBRANCH_NAME level\n";
    // No END_BRANCH follows: the file ends with all 100000 branches open and is still expected to
    // load.
    text += "ITEM bottom\n";
    CConfigMenu menu;
    LoadText(menu, text);
    const std::size_t menusBefore = platform::LiveMenuCount();
    MenuHandle popup = CreatePopupMenu();

    menu.PopulateMenu(popup);

    // One menu for the popup created above and one for each branch, 100001 in all.
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore + 1 + depth);
    MenuHandle level = popup;
    // Walks down in a loop, one submenu at a time, so the test itself uses no stack per level.
    for (int i = 0; i < depth && level != nullptr; ++i) {
        ASSERT_EQ(GetMenuItemCount(level), 1) << "at depth " << i;
        level = GetSubMenu(level, 0);
    }
    ASSERT_NE(level, nullptr);
    // Dumps the innermost popup alone; a dump from the top would have to render all 100000 levels.
    EXPECT_EQ(Dump(level), "item 48000 \"bottom\" green\n");

    EXPECT_TRUE(DestroyMenu(popup));
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore);
}

TEST_F(BuilderTest, AMillionItemsBuildInFileOrder)
{
    constexpr int count = 1000000;
    std::string text;
    // "ITEM Item\n" is exactly 10 characters long, so the text never needs to reallocate.
    text.reserve(count * 10);
    for (int i = 0; i < count; ++i)
        text += "ITEM Item\n";
    CConfigMenu menu;
    LoadText(menu, text);
    MenuHandle popup = CreatePopupMenu();
    // Marks the end of the popup: with the tree inserted above it, this entry must move from
    // position 0 to position 1000000.
    AppendMenuA(popup, MF_STRING, 1, "last");

    menu.PopulateMenu(popup);

    ASSERT_EQ(GetMenuItemCount(popup), count + 1);
    EXPECT_EQ(GetMenuItemID(popup, 0), 48000u);
    // The first, middle and last items stand in for the whole order. Position 500000 must carry
    // 548000 and the last item 1047999, so menu entries keep commands that are wider than 16 bits.
    EXPECT_EQ(GetMenuItemID(popup, count / 2), static_cast<UINT>(48000 + count / 2));
    EXPECT_EQ(GetMenuItemID(popup, count - 1), static_cast<UINT>(48000 + count - 1));
    EXPECT_EQ(GetMenuItemID(popup, count), 1u);
    DestroyMenu(popup);
}

} // namespace
