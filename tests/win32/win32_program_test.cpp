// The whole program through the Win32 host, from AfxWinMain to its end: a loaded file in the
// real menu bar and the right-click popup, and the chosen items' commands, driven by keys.

#include "app/main_app.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The one application object, as app/main_win32.cpp defines it.
CMainApp theApp;

namespace {

using test_support::ScratchDir;
using win32_test::OpenedMenuDump;
using win32_test::ScriptedDialogsHost;
using win32_test::kMenuBar;
using win32_test::MenuBarWithOstrel;

// Between them the four items cover a function in capitals, the same function in small letters, no
// function at all, and a name the program doesn't know (ZOOM). The menu tests below expect a
// different outcome for the last two. The branch stands after a separator, so moving down from
// Alpha also has to pass one.
const char* const kFile = "ITEM Alpha\r\nCOMMENT first\r\nFUNCTION MESSAGE_BOX\r\n"
                          "SEPARATOR\r\n"
                          "BEGIN_BRANCH\r\nBRANCH_NAME Colours\r\n"
                          "ITEM indigo\r\nCOMMENT second\r\nFUNCTION message_box\r\n"
                          "ITEM 42nd\r\n"
                          "END_BRANCH\r\n"
                          "ITEM Zoom\r\nFUNCTION ZOOM\r\n";

// What kFile becomes in the menu dump. Commands count up from 48000 in file order, and only items
// use one up: the separator and "Colours" take none, so "indigo" follows "Alpha" with 48001. Lines
// start unindented because the right-click popup holds them at its top level; MenuBarWithOstrel
// indents them for the bar.
const char* const kTree = R"(item 48000 "Alpha" green
separator
popup "Colours" {
  item 48001 "indigo" amber
  item 48002 "42nd" none
}
item 48003 "Zoom" red
)";

class Win32Program : public win32_test::ProgramTest {
protected:
    // The base is constructed before m_host, so it may only bind the reference here. SetUp is the
    // first to use the host, and by then it exists.
    Win32Program() : ProgramTest(m_host) {}

    // "&Menu" > "&Load..." answered with the file.
    Steps Load(const std::string& path)
    {
        // The path is queued as soon as Load is called, while the steps are still being put
        // together, not when they run. Two Load calls in one Run therefore queue two paths before
        // the program starts, and the file dialogs take them in that order.
        m_host.paths.push_back(path);
        return MenuKeys({real::kVkReturn});
    }

    ScriptedDialogsHost m_host;
    ScratchDir m_folder;
};

// ---- [SECTION] the menu bar

TEST_F(Win32Program, AfterALoadTheRealMenuBarHoldsTheTreeAsOstrel)
{
    const std::string path = m_folder.Write("tree.dat", kFile);
    std::string started, loaded, reloaded, removed;
    // The dumps are taken inside steps because the main window and its menu bar exist only while
    // the program runs. The strings outlive it and are compared afterwards.
    EXPECT_EQ(Run({
                  {[&] { started = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  Load(path),
                  {[&] { loaded = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  Load(path),
                  {[&] { reloaded = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  MenuKeys({real::kVkDown, real::kVkReturn}), // "&Remove"
                  {[&] { removed = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
              }),
              0);
    EXPECT_EQ(started, kMenuBar);
    const std::string withTree = MenuBarWithOstrel(kTree);
    EXPECT_EQ(loaded, withTree);
    EXPECT_EQ(reloaded, withTree) << "loading again leaves one \"Ostrel\"";
    EXPECT_EQ(removed, kMenuBar);
    // One dialog for each load. "&Remove" asks for no file and shows no message.
    EXPECT_EQ(m_host.fileDialogs.size(), 2u);
    EXPECT_TRUE(m_host.messageBoxes.empty());
}

TEST_F(Win32Program, AnItemChosenFromTheMenuBarReachesItsFunction)
{
    struct Case {
        const char* keys;
        // Right moves from "&Menu" to "Ostrel" with Alpha highlighted. From there Up wraps round
        // to Zoom at the end, and Down skips the separator to "Colours". Right then opens the
        // branch at indigo, and one more Down reaches 42nd.
        std::vector<unsigned> virtualKeys; // after Alt+M and Right have opened "Ostrel"
        const char* text;
        UINT icon;
    };
    const Case cases[] = {
        {"Return", {real::kVkReturn}, "Item selected\nItem Name: Alpha\nAssociated data: first", MB_ICONINFORMATION},
        {"Up Return", {real::kVkUp, real::kVkReturn},
         "UNKNOWN FUNCTION\nItem selected\nItem Name: Zoom\nAssociated data: NONE\nFunction: ZOOM", MB_ICONERROR},
        {"Down Right Return", {real::kVkDown, real::kVkRight, real::kVkReturn},
         "Item selected\nItem Name: indigo\nAssociated data: second", MB_ICONINFORMATION},
        {"Down Right Down Return", {real::kVkDown, real::kVkRight, real::kVkDown, real::kVkReturn},
         "This Item has no function associated with", MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The host outlives each run of the program, so the boxes of the previous case must go
        // before this one's are counted.
        m_host.messageBoxes.clear();
        std::vector<unsigned> keys{real::kVkRight};
        keys.insert(keys.end(), c.virtualKeys.begin(), c.virtualKeys.end());
        // The owner's handle has to be noted during the run, since MainHwnd gives null once there
        // is no main window.
        HWND main = nullptr;
        EXPECT_EQ(Run({
                      Load(m_folder.Write("tree.dat", kFile)),
                      {[&] { main = MainHwnd(); }},
                      MenuKeys(keys),
                  }),
                  0);
        // Stops the test here if the count is wrong, because the checks below index the first box.
        ASSERT_EQ(m_host.messageBoxes.size(), 1u);
        EXPECT_EQ(m_host.messageBoxes[0].text, c.text);
        EXPECT_EQ(m_host.messageBoxes[0].caption, "OstrelDemo");
        // The flags carry the buttons as well as the icon; the mask leaves only the icon.
        EXPECT_EQ(m_host.messageBoxes[0].flags & MB_ICONMASK, c.icon);
        EXPECT_EQ(m_host.messageBoxes[0].owner, main);
    }
}

// ---- [SECTION] the right-click popup

TEST_F(Win32Program, TheRightClickPopupHoldsTheTreeAboveTheMenusEntriesAtTheMouse)
{
    struct Case {
        const char* what;
        bool load;
        // A popup opened by the mouse starts with nothing highlighted, unlike one opened by Alt+M.
        // The first Down therefore lands on Alpha, and the second passes the separator to
        // "Colours", where Right opens the branch at indigo.
        std::vector<unsigned> keys; // in the open popup
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"the tree's first item", true, {real::kVkDown, real::kVkReturn},
         {"Item selected\nItem Name: Alpha\nAssociated data: first"}},
        {"into the branch", true, {real::kVkDown, real::kVkDown, real::kVkRight, real::kVkReturn},
         {"Item selected\nItem Name: indigo\nAssociated data: second"}},
        {"dismissed", true, {real::kVkEscape}, {}},
        {"before any load", false, {real::kVkEscape}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.messageBoxes.clear();
        std::string popup;
        real::Rect first;
        int clickX = 0, clickY = 0;
        std::vector<Steps> parts;
        if (c.load)
            parts.push_back(Load(m_folder.Write("tree.dat", kFile)));
        // The press is only posted in the first step. The second step runs while the popup is
        // open, the one time its entries and their place on the screen can be read.
        parts.push_back({
            [&] { real::PostRightButtonDown(Main(), 30, 40); },
            [&] {
                const std::vector<real::Handle> menus = real::OpenMenus();
                // With no popup, or more than one, the dump stays empty and the comparison below
                // fails, instead of an index going out of range here.
                if (menus.size() == 1) {
                    popup = OpenedMenuDump(Main(), menus[0]);
                    first = real::MenuItemRect(0, menus[0], 0);
                }
                // The click is given in client coordinates but the entry's rectangle is on the
                // screen, so the point is converted while the window still exists.
                real::ClientToScreen(Main(), 30, 40, &clickX, &clickY);
            },
        });
        // Plain keys, without the Alt+M that MenuKeys puts first, since they are meant for the
        // popup already open.
        parts.push_back(Keys(c.keys));
        EXPECT_EQ(Run(std::move(parts)), 0);

        std::string expected = c.load ? kTree : "";
        // The entries of "&Menu" follow the tree directly, with no separator between. Before any
        // load they are the whole popup.
        expected += "item 32769 \"&Load...\" none\nitem 32772 \"&Remove\" none\nitem 57664 \"&About...\" none\n";
        EXPECT_EQ(popup, expected);
        // At the mouse: the popup's first entry starts just right of and below the click, inside
        // the popup's frame.
        EXPECT_GE(first.left, clickX);
        EXPECT_LE(first.left, clickX + 8);
        EXPECT_GE(first.top, clickY);
        EXPECT_LE(first.top, clickY + 8);
        std::vector<std::string> boxes;
        for (const platform::MessageBoxRequest& box : m_host.messageBoxes)
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
    }
}

// Shift+F10, which the system turns into WM_CONTEXTMENU at (-1, -1), pressed on the focused OK
// button: the same popup opens at that button's corner. (Wine makes nothing of a posted Menu
// key; drive_program.sh presses the real one.) A right click, down and up, opens it once,
// although the system sends WM_CONTEXTMENU for the button's release too.
TEST_F(Win32Program, ContextMenuKeysOpenTheRightClickPopupAtTheFocusedControl)
{
    struct Case {
        const char* what;
        // Receives the real control that has the focus when the step runs; the right click ignores
        // it and goes to the main window.
        std::function<void(real::Handle focus)> press;
        bool atFocus;
    };
    const Case cases[] = {
        {"Shift+F10",
         [](real::Handle focus) {
             // Shift stays down when this step ends, because the F10 is only posted and Shift must
             // still be held when the program gets to it. The next step releases it.
             real::HoldShift(true);
             real::PostSysKey(focus, real::kVkF10);
         },
         true},
        {"a right click",
         [this](real::Handle) {
             real::PostRightButtonDown(Main(), 30, 40);
             real::PostRightButtonUp(Main(), 30, 40);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.messageBoxes.clear();
        std::string popup;
        real::Rect first, focus;
        std::size_t openAfterwards = 0;
        EXPECT_EQ(Run({
                      Load(m_folder.Write("tree.dat", kFile)),
                      {[&] { c.press(real::Focus()); },
                       [&] {
                           // Released before Escape is posted, so that key arrives without Shift.
                           real::HoldShift(false);
                           // An open menu leaves the keyboard focus where it was, so this is still
                           // the control the key was sent to.
                           focus = real::WindowRect(real::Focus());
                           const std::vector<real::Handle> menus = real::OpenMenus();
                           if (menus.size() == 1) {
                               popup = OpenedMenuDump(Main(), menus[0]);
                               first = real::MenuItemRect(0, menus[0], 0);
                           }
                       }},
                      Keys({real::kVkEscape}),
                      {[&] { openAfterwards = real::OpenMenus().size(); }},
                  }),
                  0);
        EXPECT_EQ(popup, std::string(kTree) +
                             "item 32769 \"&Load...\" none\nitem 32772 \"&Remove\" none\nitem 57664 \"&About...\" none\n");
        // A single Escape must leave no menu open. If the button's release had opened another
        // popup, it would be counted here.
        EXPECT_EQ(openAfterwards, 0u) << "a second popup opened";
        if (c.atFocus) {
            EXPECT_GE(first.left, focus.left);
            EXPECT_LE(first.left, focus.left + 8);
            EXPECT_GE(first.top, focus.top);
            EXPECT_LE(first.top, focus.top + 8);
        }
        EXPECT_TRUE(m_host.messageBoxes.empty());
    }
}

// ---- [SECTION] hostile files

TEST_F(Win32Program, AFileNestedAHundredThousandDeepLoadsAndOpensLevelByLevel)
{
    // Deep enough that code going one call deeper for each level, whether to read, build or free
    // the tree, would risk running out of stack.
    constexpr int kDepth = 100000;
    std::string file;
    for (int i = 0; i < kDepth; ++i)
        file += "BEGIN_BRANCH\r\nBRANCH_NAME Level " + std::to_string(i) + "\r\n";
    file += "ITEM bottom\r\n";
    for (int i = 0; i < kDepth; ++i)
        file += "END_BRANCH\r\n";
    std::string top, opened;
    std::size_t openCount = 0;
    std::vector<real::Entry> made;
    // The three Escapes leave "Level 0", "Ostrel" and the menu bar in turn. The second load then
    // replaces one deep tree with another, so taking the old one down is tested too, and the exit
    // code must still be 0.
    EXPECT_EQ(Run({
                  Load(m_folder.Write("deep.dat", file)),
                  {[&] {
                      // Two levels are read: the bar and the entries directly in its popups. That
                      // reaches "Level 0" without going into it.
                      const std::vector<real::Entry> bar = real::ReadMenu(real::MenuBar(Main()), 2, Main());
                      if (bar.size() == 2)
                          top = bar[1].text + ">" + bar[1].children.at(0).text;
                  }},
                  // Into "Ostrel" at "Level 0", and "Level 0" opened, as hovering it does.
                  MenuKeys({real::kVkRight, real::kVkRight}),
                  {[&] {
                      const std::vector<real::Handle> menus = real::OpenMenus();
                      // Two are expected: the popup of "Ostrel" and that of "Level 0". The front
                      // one is the innermost, as its dump below starts with "Level 1".
                      openCount = menus.size();
                      if (!menus.empty())
                          opened = OpenedMenuDump(0, menus.front());
                      // What the person has not opened is not made: below "Level 1", nothing.
                      made = real::ReadMenu(real::MenuBar(Main()), 5);
                  }},
                  Keys({real::kVkEscape, real::kVkEscape, real::kVkEscape}),
                  Load(m_folder.Write("deep.dat", file)),
              }),
              0);
    EXPECT_EQ(top, "Ostrel>Level 0");
    EXPECT_EQ(openCount, 2u);
    // Read with owner 0, so reading opens nothing and "Level 1" shows as an empty popup.
    EXPECT_EQ(opened, "popup \"Level 1\" hilite {\n}\n") << "its first entry highlighted, as from the keyboard";
    ASSERT_EQ(made.size(), 2u);
    const real::Entry& level0 = made[1].children.at(0);
    // The bar is level one, "Level 0" stands in level two and "Level 1" in level three. The read
    // allowed five, so the missing children below are really absent and not cut off by the limit.
    ASSERT_EQ(level0.children.size(), 1u);
    EXPECT_EQ(level0.children[0].text, "Level 1");
    EXPECT_TRUE(level0.children[0].popup);
    EXPECT_TRUE(level0.children[0].children.empty());
}

} // namespace
