// The whole program on the real message boxes, common dialogs and system menu: a file loaded
// by typing its path into the open-file dialog, the items' actions, and the about box from the
// system menu, each read back as a person meets it.

#include "app/main_app.h"
#include "platform/icons.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The one application object, as app/main_win32.cpp defines it.
CMainApp theApp;

namespace {

using test_support::ScratchDir;
using win32_test::ControlWithId;
using win32_test::DialogOver;
using win32_test::OpenedMenuDump;
using win32_test::kMenuBar;
using win32_test::MenuBarWithOstrel;

// Item n is reached with Right (into "Ostrel", at its first item) and n times Down.
const char* const kFile = "ITEM Alpha\r\nCOMMENT first\r\nFUNCTION MESSAGE_BOX\r\n"
                          "ITEM Zoom\r\nFUNCTION ZOOM\r\n"
                          "ITEM 42nd\r\n"
                          "ITEM indigo\r\nFUNCTION message_box\r\n"
                          "ITEM Open\r\nFUNCTION FILE_OPEN\r\n"
                          "ITEM Colour\r\nFUNCTION PICK_COLOR\r\n"
                          "ITEM Font\r\nFUNCTION SHOW_FONT\r\n"
                          "ITEM Print\r\nFUNCTION ON_PRINT\r\n"
                          "ITEM Authors\r\nFUNCTION AUTHORS\r\n";

// What a dialog over the main one showed, read while it showed.
struct Seen {
    std::string title;
    std::vector<real::Control> controls;
    std::map<int, std::vector<std::string>> items; // the combo boxes' entries
    std::set<int> checked, shown;                  // buttons checked, controls visible
    real::Handle icon = 0;                         // an SS_ICON static's
    real::Rect rect;                               // on the screen
    real::Rect overRect;                           // its owner's, the main dialog's

    void Read(real::Handle dialog)
    {
        title = real::WindowText(dialog);
        rect = real::WindowRect(dialog);
        overRect = real::WindowRect(real::Owner(dialog));
        controls = real::Controls(dialog);
        for (const real::Control& control : controls) {
            if (control.className == "ComboBox")
                items[control.id] = real::ComboItems(control.handle);
            if (control.className == "Button" && real::IsChecked(control.handle))
                checked.insert(control.id);
            if (real::IsVisible(control.handle))
                shown.insert(control.id);
            if (control.className == "Static" && (control.style & real::kSsTypeMask) == SS_ICON)
                icon = real::StaticIcon(control.handle);
        }
    }
    std::string Text(int id) const { return ControlWithId(controls, id).text; }
};

class Win32ProgramActions : public win32_test::ProgramTest {
protected:
    // The base class is constructed before m_host, so its constructor may only bind to the host
    // and must not call it yet.
    Win32ProgramActions() : ProgramTest(m_host) {}

    bool DialogShows() const { return Main() && DialogOver(Main()) != 0; }
    // Not the plain opposite of DialogShows: both are false while there is no main window, so a
    // step waiting for a dialog to close does not go on merely because the main window is missing.
    bool NoDialogShows() const { return Main() && DialogOver(Main()) == 0; }

    // Once a dialog shows over the main one: what it shows into `seen`, then `answer` with it;
    // then waits until it has closed.
    Steps OverMain(Seen& seen, std::function<void(real::Handle dialog, const Seen& seen)> answer) const
    {
        // Two steps, each a condition to wait for and an action. The second has nothing to do, but
        // its wait keeps the next part's keys from reaching a dialog that is still closing. `seen`
        // is captured by reference and must outlive the Run that plays these steps.
        return {
            {[this] { return DialogShows(); },
             [this, &seen, answer = std::move(answer)] {
                 const real::Handle dialog = DialogOver(Main());
                 // Reading comes before answering: the answer closes the dialog, and it finds its
                 // button through the handles just recorded.
                 seen.Read(dialog);
                 answer(dialog, seen);
             }},
            {[this] { return NoDialogShows(); }, [] {}},
        };
    }
    // Uses the handle stored in `seen`, so it works only from within an answer, while that dialog
    // is still open.
    static void Press(const Seen& seen, int id) { real::Click(ControlWithId(seen.controls, id).handle); }

    // "&Menu" > "&Load...", then in the real open-file dialog the path typed and Enter, or, for
    // an empty path, Cancel.
    Steps Load(const std::string& path, Seen& seen) const
    {
        Steps steps = MenuKeys({real::kVkReturn});
        for (auto& step : OverMain(seen, [path](real::Handle, const Seen& shown) {
                 if (path.empty())
                     return Press(shown, IDCANCEL);
                 real::PostText(real::Focus(), path);
                 real::PostKey(real::Focus(), real::kVkReturn);
             }))
            steps.push_back(std::move(step));
        return steps;
    }
    // The same with the path pasted into the file name box, as a name no keyboard layout here
    // types is given, and the dialog's OK pressed.
    Steps LoadPasted(const std::string& path, Seen& seen) const
    {
        Steps steps = MenuKeys({real::kVkReturn});
        for (auto& step : OverMain(seen, [path](real::Handle, const Seen& shown) {
                 real::SetText(ControlWithId(shown.controls, real::kFileNameBox).handle, path);
                 Press(shown, IDOK);
             }))
            steps.push_back(std::move(step));
        return steps;
    }
    // "Ostrel"'s item n chosen from the menu bar.
    Steps Choose(int item) const
    {
        std::vector<unsigned> keys{real::kVkRight};
        keys.insert(keys.end(), static_cast<std::size_t>(item), real::kVkDown);
        keys.push_back(real::kVkReturn);
        return MenuKeys(keys);
    }
    static Steps Then(Steps first, Steps second)
    {
        for (auto& step : second)
            first.push_back(std::move(step));
        return first;
    }

    platform::win32::Win32Host m_host;
    ScratchDir m_folder;
};

// Where the dialog stands: its middle on the other's, give or take a pixel of rounding, unless
// that would push it off the work area.
void ExpectCentredOver(const real::Rect& dialog, const real::Rect& over)
{
    ASSERT_GT(dialog.Width(), 0);
    const auto where = [](const real::Rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
               std::to_string(r.Height());
    };
    SCOPED_TRACE(where(dialog) + " over " + where(over));
    EXPECT_NEAR(dialog.left + dialog.Width() / 2, over.left + over.Width() / 2, 1);
    EXPECT_NEAR(dialog.top + dialog.Height() / 2, over.top + over.Height() / 2, 1);
}

// The folder of the example files, as the tests under Wine reach it: its drive Z: is the root.
std::string Example(const char* name)
{
    std::string path = std::string("Z:" OSTREL_EXAMPLES "/") + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// ---- [SECTION] loading through the open-file dialog

TEST_F(Win32ProgramActions, LoadOpensTheRealOpenFileDialogAndThePathTypedIntoItLoads)
{
    const std::string path = m_folder.Write("tree.dat", "ITEM Alpha\r\nFUNCTION MESSAGE_BOX\r\nITEM Zoom\r\n");
    const std::string missing = m_folder.Write("other.dat", "") + ".gone";
    Seen typed, cancelled, gone;
    std::string before, loaded, afterCancel, afterMissing;
    EXPECT_EQ(Run({
                  {[&] { before = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  Load(path, typed),
                  {[&] { loaded = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  Load("", cancelled),
                  {[&] { afterCancel = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                  Load(missing, gone),
                  {[&] { afterMissing = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
              }),
              0);
    for (Seen* seen : {&typed, &cancelled, &gone}) {
        EXPECT_EQ(seen->title, "Open");
        EXPECT_EQ(seen->items[real::kFilterCombo],
                  (std::vector<std::string>{"Data Config File (*.dat)", "All Files (*.*)"}));
        EXPECT_EQ(seen->Text(real::kFilterCombo), "Data Config File (*.dat)") << "the first filter chosen";
        EXPECT_EQ(seen->Text(real::kFileNameBox), "*.dat");
    }
    EXPECT_EQ(before, kMenuBar);
    const std::string withTree = MenuBarWithOstrel("item 48000 \"Alpha\" green\nitem 48001 \"Zoom\" red\n");
    EXPECT_EQ(loaded, withTree);
    EXPECT_EQ(afterCancel, withTree) << "Cancel changes nothing";
    EXPECT_EQ(afterMissing, kMenuBar) << "a file that cannot be read leaves no \"Ostrel\"";
}

TEST_F(Win32ProgramActions, AFileUnderAGreekOrACjkFolderNameLoadsThroughTheOpenFileDialog)
{
    // Wide, as the system names them: the compilers' libraries differ in how they widen UTF-8.
    const wchar_t* const folders[] = {L"Ελληνικά", L"中文目录"};
    std::vector<Steps> parts;
    std::vector<Seen> dialogs(std::size(folders));
    std::vector<std::string> loaded(std::size(folders)), paths(std::size(folders)), fileNames;
    for (std::size_t i = 0; i < std::size(folders); ++i) {
        const auto folder = m_folder.Path() / std::filesystem::path(folders[i]);
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "tree.dat", std::ios::binary) << "ITEM Alpha\r\nITEM Zoom\r\n";
        const std::u8string path = (folder / "tree.dat").u8string();
        paths[i].assign(path.begin(), path.end());
        parts.push_back(LoadPasted(paths[i], dialogs[i]));
        parts.push_back({[&, i] { loaded[i] = OpenedMenuDump(Main(), real::MenuBar(Main())); }});
        // Removed, so that each load shows alone.
        parts.push_back(MenuKeys({real::kVkDown, real::kVkReturn}));
    }
    EXPECT_EQ(Run(std::move(parts)), 0);
    for (std::size_t i = 0; i < std::size(folders); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(dialogs[i].title, "Open");
        EXPECT_EQ(loaded[i], MenuBarWithOstrel("item 48000 \"Alpha\" green\nitem 48001 \"Zoom\" red\n"));
    }
}

TEST_F(Win32ProgramActions, NamesInUtf8AndInWindows1252ReadAliveInTheMenusAndTheBoxes)
{
    // As the Linux program shows both files, and the checker prints them: "Café au lait" and so
    // on in UTF-8, written in the dump's notation.
    const std::string tree = R"(item 48000 "Caf\xC3\xA9 au lait" green
item 48001 "\xC3\x9Cbersicht der Gr\xC3\xB6\xC3\x9Fen" none
separator
popup "Se\xC3\xB1or M\xC3\xBCller\xE2\x80\x99s menu" {
  item 48002 "Jalape\xC3\xB1o" amber
  item 48003 "\xC5\x92uvre compl\xC3\xA8te" none
}
item 48004 "Zo\xC3\xAB\xE2\x80\x99s print" red
)";
    const std::string box = "Item selected\nItem Name: Café au lait\nAssociated data: Crème et sucre — 2,50 €";
    for (const char* name : {"utf8.dat", "windows1252.dat"}) {
        SCOPED_TRACE(name);
        Seen load, shown;
        std::string loaded;
        EXPECT_EQ(Run({
                      LoadPasted(Example(name), load),
                      {[&] { loaded = OpenedMenuDump(Main(), real::MenuBar(Main())); }},
                      Then(Choose(0), OverMain(shown, [](real::Handle, const Seen& seen) { Press(seen, IDOK); })),
                  }),
                  0);
        EXPECT_EQ(loaded, MenuBarWithOstrel(tree));
        EXPECT_EQ(shown.Text(real::kTextStatic), box);
    }
}

// ---- [SECTION] the items' actions

TEST_F(Win32ProgramActions, AnItemsMessageBoxIsARealBoxOverTheDialogWithTheProgramsText)
{
    struct Case {
        int item;
        const char* text;
        UINT icon;
    };
    const Case cases[] = {
        {0, "Item selected\nItem Name: Alpha\nAssociated data: first", MB_ICONINFORMATION},
        {1, "UNKNOWN FUNCTION\nItem selected\nItem Name: Zoom\nAssociated data: NONE\nFunction: ZOOM", MB_ICONERROR},
        {2, "This Item has no function associated with", MB_ICONWARNING},
        {3, "Item selected\nItem Name: indigo\nAssociated data: NONE", MB_ICONINFORMATION},
    };
    Seen load;
    std::vector<Seen> boxes(std::size(cases));
    std::vector<Steps> parts{Load(m_folder.Write("items.dat", kFile), load)};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        parts.push_back(Then(Choose(cases[i].item), OverMain(boxes[i], [](real::Handle, const Seen& seen) {
                                 Press(seen, IDOK);
                             })));
    EXPECT_EQ(Run(std::move(parts)), 0);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(boxes[i].title, "OstrelDemo");
        EXPECT_EQ(boxes[i].Text(real::kTextStatic), cases[i].text);
        std::vector<std::string> buttons;
        for (const real::Control& control : boxes[i].controls)
            if (control.className == "Button")
                buttons.push_back(control.text);
        EXPECT_EQ(boxes[i].icon, real::MessageBoxIcon(cases[i].icon));
        EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
        ExpectCentredOver(boxes[i].rect, boxes[i].overRect);
    }
}

// Everything of the box on the work area: its frame and its button, so a mouse reaches it.
void ExpectWithin(const real::Rect& inner, const real::Rect& outer)
{
    EXPECT_GE(inner.left, outer.left);
    EXPECT_GE(inner.top, outer.top);
    EXPECT_LE(inner.right, outer.right);
    EXPECT_LE(inner.bottom, outer.bottom);
}

// The text without what wrapping and cutting add or take: spaces, line breaks, the ellipsis.
std::string Letters(const std::string& text)
{
    std::string letters;
    const std::string ellipsis = "\xE2\x80\xA6";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, ellipsis.size(), ellipsis) == 0)
            i += ellipsis.size() - 1;
        else if (text[i] != ' ' && text[i] != '\n')
            letters += text[i];
    }
    return letters;
}

TEST_F(Win32ProgramActions, ABoxForAVeryLongTextStaysOnTheScreenWithItsTextWrappedAndCut)
{
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += (i ? " word" : "Word") + std::to_string(i);
    const std::string thousand(1000, 'W'), function(400, 'Z');
    enum class Shown { OnScreen, Whole, Cut };
    struct Case {
        const char* what;
        std::string line;     // the file's lines of the item
        std::string composed; // the message as the program composes it
        Shown shown;
    };
    const Case cases[] = {
        // The loader keeps what it keeps of it: only where the box stands is checked.
        {"a 3,000-character name", "ITEM " + std::string(3000, 'W') + "\r\nFUNCTION MESSAGE_BOX\r\n", "", Shown::OnScreen},
        {"a 60-word name", "ITEM " + words + "\r\nFUNCTION MESSAGE_BOX\r\n",
         "Item selected\nItem Name: " + words + "\nAssociated data: NONE", Shown::Whole},
        {"a 400-character function", "ITEM Far\r\nFUNCTION " + function + "\r\n",
         "UNKNOWN FUNCTION\nItem selected\nItem Name: Far\nAssociated data: NONE\nFunction: " + function, Shown::Whole},
        {"a name, comment and function of a thousand each",
         "ITEM " + thousand + "\r\nCOMMENT " + thousand + "\r\nFUNCTION " + function + "\r\n",
         "UNKNOWN FUNCTION\nItem selected\nItem Name: " + thousand + "\nAssociated data: " + thousand +
             "\nFunction: " + function,
         Shown::Cut},
    };
    std::string file;
    for (const Case& c : cases)
        file += c.line;
    Seen load;
    std::vector<Seen> boxes(std::size(cases));
    std::vector<real::Rect> buttons(std::size(cases));
    real::Rect work;
    std::vector<Steps> parts{Load(m_folder.Write("long.dat", file), load), {[&] { work = real::WorkArea(Main()); }}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        parts.push_back(Then(Choose(static_cast<int>(i)), OverMain(boxes[i], [&buttons, i](real::Handle, const Seen& seen) {
                                 buttons[i] = real::WindowRect(ControlWithId(seen.controls, IDOK).handle);
                                 Press(seen, IDOK);
                             })));
    EXPECT_EQ(Run(std::move(parts)), 0);

    ASSERT_GT(work.Width(), 0);
    const std::string ellipsis = "\xE2\x80\xA6";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string shown = boxes[i].Text(real::kTextStatic);
        ASSERT_GT(buttons[i].Width(), 0);
        ExpectWithin(boxes[i].rect, work);
        ExpectWithin(buttons[i], work);
        if (c.shown == Shown::OnScreen)
            continue;
        // Nothing but line breaks added, and the end cut only where it must be.
        const std::string letters = Letters(shown), whole = Letters(c.composed);
        EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), std::count(c.composed.begin(), c.composed.end(), '\n'));
        if (c.shown == Shown::Whole) {
            EXPECT_EQ(letters, whole);
            continue;
        }
        EXPECT_LT(letters.size(), whole.size());
        EXPECT_EQ(whole.substr(0, letters.size()), letters);
        ASSERT_GT(shown.size(), ellipsis.size());
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    }
}

TEST_F(Win32ProgramActions, TheMainDialogOpensCentredOnItsScreen)
{
    real::Rect main, work;
    EXPECT_EQ(Run({{[&] {
                  main = real::WindowRect(Main());
                  work = real::WorkArea(Main());
              }}}),
              0);
    ExpectCentredOver(main, work);
}

TEST_F(Win32ProgramActions, EachDialogItemOpensItsRealDialogOverTheMainOneAndChangesNothing)
{
    struct Case {
        int item;
        const char* title;
        int answer; // the button pressed
        std::function<void(const Seen&)> check;
    };
    const Case cases[] = {
        {4, "Open", IDCANCEL,
         [](const Seen& seen) {
             EXPECT_EQ(seen.items.at(real::kFilterCombo), std::vector<std::string>{"All Files (*.*)"});
             EXPECT_EQ(seen.Text(real::kFileNameBox), "*.*");
         }},
        {5, "Color", IDOK,
         [](const Seen& seen) {
             EXPECT_EQ(seen.Text(real::kRedEdit) + seen.Text(real::kGreenEdit) + seen.Text(real::kBlueEdit), "000")
                 << "black";
             EXPECT_TRUE(seen.shown.count(real::kRedEdit)) << "opened in full";
         }},
        {6, "Font", IDOK,
         [](const Seen& seen) {
             EXPECT_EQ(seen.Text(real::kFilterCombo), "Times New Roman");
             EXPECT_EQ(seen.Text(real::kSizeCombo), "12");
         }},
        {7, "Print", IDCANCEL,
         [](const Seen& seen) {
             EXPECT_TRUE(seen.checked.count(real::kSelectionRadio)) << "the selection as the range";
         }},
        {8, "About OstrelDemo", IDOK,
         [](const Seen& seen) {
             std::vector<std::string> texts;
             for (const real::Control& control : seen.controls)
                 texts.push_back(control.text);
             EXPECT_EQ(texts.at(2), "Ostrel - version 2.0");
         }},
    };
    Seen load;
    std::vector<Seen> dialogs(std::size(cases));
    std::string loaded, after;
    std::vector<Steps> parts{Load(m_folder.Write("items.dat", kFile), load),
                             {[&] { loaded = OpenedMenuDump(Main(), real::MenuBar(Main())); }}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        parts.push_back(Then(Choose(cases[i].item), OverMain(dialogs[i], [answer = cases[i].answer](
                                                                            real::Handle, const Seen& seen) {
                                 Press(seen, answer);
                             })));
    parts.push_back({[&] { after = OpenedMenuDump(Main(), real::MenuBar(Main())); }});
    EXPECT_EQ(Run(std::move(parts)), 0);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].title);
        EXPECT_EQ(dialogs[i].title, cases[i].title);
        if (!dialogs[i].controls.empty())
            cases[i].check(dialogs[i]);
        ExpectCentredOver(dialogs[i].rect, dialogs[i].overRect);
    }
    EXPECT_NE(loaded.find("Authors"), std::string::npos);
    EXPECT_EQ(after, loaded);
}

// ---- [SECTION] the system menu and the icons

TEST_F(Win32ProgramActions, TheSystemMenusAboutEntryOpensTheAboutBox)
{
    std::vector<real::Entry> systemMenu;
    bool opened = false;
    Seen about;
    real::Rect before, moved;
    bool moving = false;
    EXPECT_EQ(Run({
                  {[&] {
                      systemMenu = real::ReadMenu(real::SystemMenu(Main()));
                      before = real::WindowRect(Main());
                      real::PostSysCommand(Main(), real::kScKeyMenu, ' '); // Alt+Space
                  }},
                  // Up to the last entry: Wine's system menu has an "&About Wine" of its own.
                  {{[] { return !real::OpenMenus().empty(); },
                    [&] {
                        opened = true;
                        real::PostKey(Main(), real::kVkUp);
                    }}},
                  Keys({real::kVkReturn}),
                  OverMain(about, [](real::Handle, const Seen& seen) { Press(seen, IDOK); }),
                  // The window's own commands go on as the system does them: Move, by keys.
                  {[&] { real::PostSysCommand(Main(), real::kScKeyMenu, ' '); }},
                  {{[] { return !real::OpenMenus().empty(); }, [&] { real::PostKey(Main(), 'M'); }}},
                  {{[] { return real::InMoveOrSize(); }, [&] { moving = true; }}},
                  Keys({real::kVkRight, real::kVkRight, real::kVkReturn}),
                  {[&] { moved = real::WindowRect(Main()); }},
              }),
              0);
    ASSERT_GE(systemMenu.size(), 3u);
    const real::Entry& separator = systemMenu[systemMenu.size() - 2];
    const real::Entry& entry = systemMenu.back();
    EXPECT_NE(separator.state & MF_SEPARATOR, 0u);
    EXPECT_EQ(entry.text, "&About OstrelDemo...");
    EXPECT_EQ(entry.id, static_cast<unsigned>(IDM_ABOUTBOX));
    bool close = false;
    for (const real::Entry& standard : systemMenu)
        close = close || standard.id == SC_CLOSE;
    EXPECT_TRUE(close) << "the system's own entries stay";

    EXPECT_TRUE(opened);
    EXPECT_EQ(about.title, "About OstrelDemo");
    ASSERT_GE(about.controls.size(), 3u);
    EXPECT_EQ(about.controls[2].text, "Ostrel - version 2.0");
    EXPECT_TRUE(moving) << "Move goes to the system's own move loop";
    // Wine 10's loop, unlike Windows' and Wine 8's, ends at the first arrow key and leaves the
    // window wherever the pointer was: where it ends up says nothing of ours there.
    if (real::WineMajorVersion() < 10) {
        EXPECT_GT(moved.left, before.left) << "moved right by the arrows";
        EXPECT_EQ(moved.top, before.top);
    }
}

TEST_F(Win32ProgramActions, TheWindowsIconsAreTheProgramsIcon)
{
    real::Handle big = 0, small = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(Run({{[&] {
                  // 1 asks for the big icon and 0 for the small one, as with WM_GETICON.
                  big = real::WindowIcon(Main(), 1);
                  small = real::WindowIcon(Main(), 0);
                  // Read during the run, while the window and its icon are in use.
                  pixels = real::IconPixels(big);
              }}}),
              0);
    // Without this, two missing icons would pass the next comparison as equal.
    EXPECT_NE(big, 0u);
    EXPECT_EQ(small, big) << "the program sets one icon as both";
    // The expected pixels come from the program's own icon resource, so the comparison covers the
    // image and not just the handle.
    const platform::Image* icon = platform::ReadIcon(LoadIconA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(pixels, icon->pixels);
}

} // namespace
