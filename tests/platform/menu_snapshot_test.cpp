// The tests' one notation for menus: every kind of entry, the quoting of texts, the ball column
// with and without a namer, and the state flags.

#include "platform/bitmaps.h"
#include "platform/menu.h"
#include "platform/testing/menu_dump.h"
#include "platform/testing/test_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::testing::DumpMenu;
using platform::testing::MarkName;

// Each test starts with a green mark from bitmap 100, a red one from 101 and an empty m_menu.
// Tests append to m_menu or make menus of their own, then compare the whole text of DumpMenu, so a
// change in spacing or order fails as surely as a wrong name.
class MenuSnapshotDump : public ::testing::Test {
protected:
    MenuSnapshotDump()
    {
        m_green = LoadBitmapA(100);
        m_red = LoadBitmapA(101);
    }
    ~MenuSnapshotDump() override
    {
        // The menu goes first, taking its nested popups along, so no live entry is left naming a
        // bitmap that has been deleted.
        DestroyMenu(m_menu);
        DeleteObject(m_green);
        DeleteObject(m_red);
    }

    // Knows the green handle alone. An empty answer for red makes the dump fall back to the word
    // "bitmap".
    std::string Named(HBITMAP bitmap) const
    {
        if (bitmap == m_green)
            return "green";
        return {};
    }

    const std::vector<unsigned char> m_greenBytes = platform::testing::MakeBitmapFile(12, 12, RGB(0, 160, 0));
    const std::vector<unsigned char> m_redBytes = platform::testing::MakeBitmapFile(12, 12, RGB(200, 0, 0));
    const std::array<platform::ImageResource, 2> m_bitmaps{{{100, m_greenBytes}, {101, m_redBytes}}};
    const platform::ResourceSet m_set{{}, {}, {}, m_bitmaps, {}};
    platform::testing::ScopedResources m_resources{m_set};
    HBITMAP m_green = nullptr;
    HBITMAP m_red = nullptr;
    MenuHandle m_menu = CreatePopupMenu();
};

TEST_F(MenuSnapshotDump, TextsAreQuotedWithTheTreeDumpsEscapes)
{
    struct Case {
        int line;
        std::string text;
        const char* dump;
    };
    // Tab and carriage return have short escapes, while newline, 0x7F and bytes above ASCII are
    // written as \x and two capital hex digits. Quotes and backslashes get a backslash in front,
    // and the & passes through unchanged.
    const Case cases[] = {
        {__LINE__, "plain &Text", R"(item 1 "plain &Text" none)"},
        {__LINE__, "say \"hi\"", R"(item 1 "say \"hi\"" none)"},
        {__LINE__, "C:\\path", R"(item 1 "C:\\path" none)"},
        {__LINE__, "Pick\tCtrl+P", R"(item 1 "Pick\tCtrl+P" none)"},
        {__LINE__, "line\r", R"(item 1 "line\r" none)"},
        {__LINE__, "new\nline", R"(item 1 "new\x0Aline" none)"},
        {__LINE__, "\xC9t\xE9 \x7F", R"(item 1 "\xC9t\xE9 \x7F" none)"},
        {__LINE__, "", R"(item 1 "" none)"},
    };
    for (const Case& c : cases) {
        // Reports a failure at the table row's own line instead of at the shared loop.
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.dump);
        MenuHandle menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, c.text.c_str());
        EXPECT_EQ(DumpMenu(menu), std::string(c.dump) + "\n");
        DestroyMenu(menu);
    }
}

// Each level indents by two spaces, and an empty popup still gets its braces on two lines. Both
// popups end up below m_menu, so the fixture's destructor frees them.
TEST_F(MenuSnapshotDump, NestedPopupsEmptyOnesAndSeparators)
{
    MenuHandle outer = CreatePopupMenu();
    MenuHandle empty = CreatePopupMenu();
    AppendMenuA(outer, MF_STRING, 48001, "Pick");
    AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(empty), "Empty");
    AppendMenuA(m_menu, MF_STRING, 48000, "Alpha");
    AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(outer), "Colours");

    EXPECT_EQ(DumpMenu(m_menu), R"(item 48000 "Alpha" none
separator
popup "Colours" {
  item 48001 "Pick" none
  popup "Empty" {
  }
}
)");
    EXPECT_EQ(DumpMenu(nullptr), "");
}

TEST_F(MenuSnapshotDump, TheBallColumnNamesEachMark)
{
    ASSERT_NE(m_green, nullptr);
    ASSERT_NE(m_red, nullptr);
    // A second handle from the same resource, so that deleting it leaves m_green alive for the
    // other entries.
    HBITMAP doomed = LoadBitmapA(100);
    AppendMenuA(m_menu, MF_STRING, 1, "green");
    AppendMenuA(m_menu, MF_STRING, 2, "unnamed");
    AppendMenuA(m_menu, MF_STRING, 3, "differ");
    AppendMenuA(m_menu, MF_STRING, 4, "dead");
    AppendMenuA(m_menu, MF_STRING, 5, "bare");
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "marked popup");
    AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "bare popup");
    // Positions count from 0 while the commands start at 1, so position 3 is item 4, "dead". The
    // two bitmaps are for the unchecked and the checked state; the dump writes a matching pair
    // once and a differing pair as "green/none".
    SetMenuItemBitmaps(m_menu, 0, MF_BYPOSITION, m_green, m_green);
    SetMenuItemBitmaps(m_menu, 1, MF_BYPOSITION, m_red, m_red);
    SetMenuItemBitmaps(m_menu, 2, MF_BYPOSITION, m_green, nullptr);
    SetMenuItemBitmaps(m_menu, 3, MF_BYPOSITION, doomed, doomed);
    DeleteObject(doomed); // the entry keeps the stale handle
    SetMenuItemBitmaps(m_menu, 5, MF_BYPOSITION, m_green, m_green);

    const auto namer = [this](HBITMAP b) { return Named(b); };
    // A stale handle reads as "dead" with or without a namer. A popup without marks leaves the
    // column out, where a plain item says "none".
    EXPECT_EQ(DumpMenu(m_menu, namer), R"(item 1 "green" green
item 2 "unnamed" bitmap
item 3 "differ" green/none
item 4 "dead" dead
item 5 "bare" none
popup "marked popup" green {
}
popup "bare popup" {
}
)");
    EXPECT_EQ(DumpMenu(m_menu), R"(item 1 "green" bitmap
item 2 "unnamed" bitmap
item 3 "differ" bitmap/none
item 4 "dead" dead
item 5 "bare" none
popup "marked popup" bitmap {
}
popup "bare popup" {
}
)") << "without a namer a mark is just a bitmap";
    EXPECT_EQ(MarkName(m_green, namer), "green");
    EXPECT_EQ(MarkName(nullptr, namer), "none");
}

TEST_F(MenuSnapshotDump, AResourceNamerKnowsBitmapsByTheirPixels)
{
    // Id 7 is not among the resources; listing it must not disturb the names of the other two.
    const auto namer = platform::testing::ResourceBitmapNamer({{101, "red"}, {100, "green"}, {7, "gone"}});
    HBITMAP again = LoadBitmapA(100); // another handle, the same pixels
    EXPECT_EQ(namer(m_green), "green");
    EXPECT_EQ(namer(again), "green");
    EXPECT_EQ(namer(m_red), "red");
    EXPECT_EQ(namer(nullptr), "");

    // Resources of the same size but other pixels: the name goes with the pixels.
    const std::vector<unsigned char> pale = platform::testing::MakeBitmapFile(12, 12, RGB(0, 161, 0));
    const std::array<platform::ImageResource, 1> other{{{100, pale}}};
    const platform::ResourceSet otherSet{{}, {}, {}, other, {}};
    platform::testing::ScopedResources paleResources(otherSet);
    HBITMAP paleBall = LoadBitmapA(100);
    // The green differs by one level, 161 against 160, and both pictures are 12 x 12, so a namer
    // comparing sizes alone would also accept m_green. The handle m_green stays live with its old
    // pixels, which match no current resource.
    EXPECT_EQ(namer(paleBall), "green");
    EXPECT_EQ(namer(m_green), "") << "compared with the resources current at the call";
    EXPECT_EQ(namer(m_red), "") << "101 is not among them now";
    DeleteObject(paleBall);
    DeleteObject(again);
}

TEST_F(MenuSnapshotDump, StateFlagsFollowInAFixedOrder)
{
    struct Case {
        int line;
        UINT flags;
        const char* dump;
    };
    // The order of the words is set by the dump: grayed or-ed with checked still prints "checked
    // grayed". A bit without a word of its own is shown in hex, as MF_BITMAP is with flags=0x0004.
    // Separators carry neither id, text nor mark, just their state.
    const Case cases[] = {
        {__LINE__, MF_STRING, R"(item 7 "x" none)"},
        {__LINE__, MF_CHECKED, R"(item 7 "x" none checked)"},
        {__LINE__, MF_GRAYED | MF_CHECKED, R"(item 7 "x" none checked grayed)"},
        {__LINE__, MF_DISABLED, R"(item 7 "x" none disabled)"},
        {__LINE__, MF_GRAYED | MF_DISABLED, R"(item 7 "x" none grayed disabled)"},
        {__LINE__, MF_MENUBARBREAK, R"(item 7 "x" none menubarbreak)"},
        {__LINE__, MF_MENUBREAK | MF_OWNERDRAW, R"(item 7 "x" none menubreak ownerdraw)"},
        {__LINE__, MF_HILITE | MF_DEFAULT, R"(item 7 "x" none hilite default)"},
        {__LINE__, MF_BITMAP | MF_CHECKED, R"(item 7 "x" none checked flags=0x0004)"},
        {__LINE__, MF_SEPARATOR | MF_GRAYED, R"(separator grayed)"},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.dump);
        MenuHandle menu = CreatePopupMenu();
        AppendMenuA(menu, c.flags, 7, "x");
        EXPECT_EQ(DumpMenu(menu), std::string(c.dump) + "\n");
        DestroyMenu(menu);
    }
}

} // namespace
