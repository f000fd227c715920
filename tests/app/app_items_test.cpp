// Choosing a tree item runs the action its function names: each kind of function, the texts
// filled with whatever the file held, the command range, and no action without a tree.

#include "tests/app/app_test_support.h"
#include "tests/support/scratch_dir.h"

#include "res/resource.h"
#include "tools/check/check.h"

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using test_support::ScratchDir;

namespace {

using namespace app_test;
using namespace std::string_literals;

// Checks what choosing an item of the loaded tree does, by running the program against a scripted
// host that records its modal calls. Each test passes the main dialog a script that loads a data
// file and sends item commands, queues the host's answers in the order the calls will come, and
// only then calls RunProgram, which plays the script. The host's records are compared inside the
// script or after the run. One table of cases, in the numbering of functions.dat, drives both the
// test of the functions and the comparison with ostrel-check.
class Items : public ProgramTest {};

// The whole box text is compared, so an empty argument still leaves its label: an empty function
// ends the text at "Function: ". The function must be passed in upper case, because that is how
// the box shows it whatever the file holds ("zz" becomes "ZZ").
std::string Unknown(const std::string& name, const std::string& comment, const std::string& function)
{
    return "UNKNOWN FUNCTION\nItem selected\nItem Name: " + name + "\nAssociated data: " + comment +
           "\nFunction: " + function;
}

// For an item without a COMMENT line the caller passes "NONE", the text the box shows in its
// place.
std::string Selected(const std::string& name, const std::string& comment)
{
    return "Item selected\nItem Name: " + name + "\nAssociated data: " + comment;
}

// One item to choose and what must come of it. The line is the row's own, so that a failure points
// at the row and not at the shared loop. The item number is added to FIRST_ITEM_COMMAND, so 12 is
// sent as command 48012. The kind is used twice: to queue the host's answer and to check which
// call was made.
struct ItemCase {
    int line;
    const char* name;
    int nItem;
    ModalKind kind;
    // Checks what was shown; the host's records of that kind end with it.
    std::function<void(const ScriptedHost& host, HWND main)> check;
};

// Makes the check for a row that ends in a message box. The flags are compared as a whole, so a
// box with further buttons or another icon fails.
std::function<void(const ScriptedHost&, HWND)> Box(UINT icon, std::string text)
{
    // Both values are captured by copy, since the returned function is kept in a static table and
    // runs long after these parameters are gone.
    return [icon, text](const ScriptedHost& host, HWND main) {
        const platform::MessageBoxRequest& box = host.messageBoxes.back();
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.flags, icon);
        EXPECT_EQ(box.caption, "OstrelDemo");
        EXPECT_EQ(box.owner, main);
    };
}

// tests/app/data/functions.dat, item by item.
const std::vector<ItemCase>& FunctionCases()
{
    // Built on the first call and then shared by both tests. Rows 0 to 12 follow the fixture's
    // numbering; the last row uses 57, which lies beyond its last item and is expected to show the
    // unknown-function report with all three texts empty.
    static const std::vector<ItemCase> cases = {
        {__LINE__, "AUTHORS", 0, ModalKind::Dialog,
         [](const ScriptedHost& host, HWND) {
             // The about box is told from the main dialog by its template, and it must come up
             // without a menu bar of its own.
             EXPECT_EQ(host.dialogs.back().templateId, IDD_ABOUTBOX);
             EXPECT_TRUE(host.dialogs.back().menuBar.empty());
         }},
        {__LINE__, "message_box in lower case", 1, ModalKind::MessageBox,
         Box(MB_ICONINFORMATION, Selected("Message", "any text shown as associated data"))},
        {__LINE__, "MESSAGE_BOX without comment", 2, ModalKind::MessageBox,
         Box(MB_ICONINFORMATION, Selected("Bare message", "NONE"))},
        {__LINE__, "no FUNCTION line", 3, ModalKind::MessageBox,
         Box(MB_ICONWARNING, "This Item has no function associated with")},
        {__LINE__, "FUNCTION none", 4, ModalKind::MessageBox, Box(MB_ICONWARNING, "This Item has no function associated with")},
        {__LINE__, "FILE_OPEN", 5, ModalKind::FileDialog,
         [](const ScriptedHost& host, HWND main) {
             // The item opens the same kind of dialog as "&Load...", but with "*.*" as its name
             // and its one filter, where Load offers "*.dat" first.
             const platform::FileDialogRequest& request = host.fileDialogs.back();
             EXPECT_TRUE(request.open);
             EXPECT_EQ(request.defaultExtension, "dat");
             EXPECT_EQ(request.initialName, "*.*");
             EXPECT_EQ(request.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
             using Filters = std::vector<std::pair<std::string, std::string>>;
             EXPECT_EQ(request.filters, (Filters{{"All Files (*.*)", "*.*"}}));
             EXPECT_EQ(request.structSize, 88u);
             EXPECT_EQ(request.owner, main);
         }},
        {__LINE__, "ON_PRINT", 6, ModalKind::PrintDialog,
         [](const ScriptedHost& host, HWND main) {
             const platform::PrintDialogRequest& request = host.printDialogs.back();
             // The number and the names are both pinned: 0x40000 for PD_USEDEVMODECOPIES plus 0x1
             // for PD_SELECTION gives 0x40001.
             EXPECT_EQ(request.flags, 0x40001u);
             EXPECT_EQ(request.flags, PD_USEDEVMODECOPIES | PD_SELECTION);
             EXPECT_FALSE(request.setupOnly);
             EXPECT_EQ(request.owner, main);
         }},
        {__LINE__, "PICK_COLOR", 7, ModalKind::ColorDialog,
         [](const ScriptedHost& host, HWND main) {
             const platform::ColorDialogRequest& request = host.colorDialogs.back();
             EXPECT_EQ(request.initial, RGB(0, 0, 0));
             // CC_RGBINIT is what makes the dialog start from the initial colour checked above;
             // CC_FULLOPEN shows its custom colour part at once.
             EXPECT_EQ(request.flags, CC_RGBINIT | CC_FULLOPEN);
             EXPECT_EQ(request.owner, main);
         }},
        {__LINE__, "SHOW_FONT", 8, ModalKind::FontDialog,
         [](const ScriptedHost& host, HWND main) {
             const platform::FontDialogRequest& request = host.fontDialogs.back();
             EXPECT_EQ(request.faceName, "Times New Roman");
             // A point is 1/72 inch, so 12 * 120 / 72 = 20. The minus sign asks for a character
             // height and not a cell height.
             EXPECT_EQ(request.height, -20) << "12 points at the 120 pixels per inch the host answers";
             EXPECT_EQ(request.pointSize, 12);
             EXPECT_EQ(request.weight, 0);
             EXPECT_FALSE(request.italic);
             EXPECT_FALSE(request.underline);
             EXPECT_FALSE(request.strikeOut);
             EXPECT_EQ(request.color, 0u);
             // The framework adds CF_INITTOLOGFONTSTRUCT for the initial font.
             EXPECT_EQ(request.flags, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT);
             EXPECT_EQ(request.owner, main);
         }},
        {__LINE__, "AUTHOR", 9, ModalKind::MessageBox, Box(MB_ICONERROR, Unknown("Author", "one letter short", "AUTHOR"))},
        {__LINE__, "NOTHING", 10, ModalKind::MessageBox,
         Box(MB_ICONERROR, Unknown("Nothing", "starts as NONE does", "NOTHING"))},
        {__LINE__, "ZOOM", 11, ModalKind::MessageBox, Box(MB_ICONERROR, Unknown("Zoom", "NONE", "ZOOM"))},
        {__LINE__, "an empty function", 12, ModalKind::MessageBox,
         Box(MB_ICONERROR, Unknown("Empty", "the function line holds only its keyword", ""))},
        {__LINE__, "a number no item carries", 57, ModalKind::MessageBox, Box(MB_ICONERROR, Unknown("", "", ""))},
    };
    return cases;
}

// Queues the host's answer to one modal call. The dialog case can name IDD_ABOUTBOX outright
// because AUTHORS is the only row that opens a dialog from a template. File dialogs are cancelled
// and a popup is dismissed with 0, so no answer leads on to a further call.
void Expect(ScriptedHost& host, ModalKind kind)
{
    switch (kind) {
    case ModalKind::Dialog: host.ExpectDialog(IDD_ABOUTBOX); break;
    case ModalKind::MessageBox: host.ExpectMessageBox(); break;
    case ModalKind::FileDialog: host.ExpectFileDialogCancel(); break;
    case ModalKind::ColorDialog: host.ExpectColorDialog(); break;
    case ModalKind::FontDialog: host.ExpectFontDialog(); break;
    case ModalKind::PrintDialog: host.ExpectPrintDialog(); break;
    case ModalKind::Popup: host.ExpectPopup(0); break;
    }
}

TEST_F(Items, EachFunctionShowsItsBoxOrDialog)
{
    // Must be set before the program runs: the font row expects a height worked out from it. At 96
    // pixels per inch the same 12 points would give -16.
    m_host.deviceCaps[LOGPIXELSY] = 120;
    const std::vector<ItemCase>& cases = FunctionCases();
    // The script only runs inside RunProgram below, so what it captures by reference has to live
    // until then.
    ScriptedHost& host = MainDialog([&](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        const platform::testing::MenuSnapshot bar = SnapshotMenu(GetMenu(hwnd));
        // Finding "Empty" at number 12 shows that the fixture still numbers its items as the table
        // does. An item added or taken out further up would shift every later row onto the wrong
        // function.
        const platform::testing::MenuItemSnapshot* last = FindCommand(bar, FIRST_ITEM_COMMAND + 12);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->text, "Empty") << "the fixture's numbering";
        for (const ItemCase& c : cases) {
            const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
            // The count is taken before each command because the records pile up over the whole
            // run. An increase of exactly one also makes the back() calls below refer to this
            // choice.
            const std::size_t nCalls = m_host.calls.size();
            SendCommand(hwnd, static_cast<UINT>(FIRST_ITEM_COMMAND + c.nItem));
            ASSERT_EQ(m_host.calls.size(), nCalls + 1) << "one modal call per choice";
            EXPECT_EQ(m_host.calls.back(), c.kind);
            c.check(m_host, hwnd);
        }
    });
    // The load is the script's first modal call, so its answer is queued ahead of those for the
    // rows, which follow in table order.
    host.ExpectFileDialog(DataFile("functions.dat"));
    for (const ItemCase& c : cases)
        Expect(host, c.kind);
    EXPECT_EQ(RunProgram(), 0);
}

// ostrel-check warns of an unknown function on exactly the items whose choosing shows the
// unknown-function report.
TEST_F(Items, TheCheckerWarnsOfTheFunctionsThatShowTheUnknownFunctionReport)
{
    // Receives the tree that the checker reads from the file. It then supplies the item names and
    // the last number, so both sides of the comparison use the same texts.
    CConfigMenu checked;
    const ostrel::check::FileReport report = ostrel::check::CheckFile(DataFile("functions.dat"), checked);
    std::set<std::string> warned;
    for (const ostrel::check::Diagnostic& d : report.diagnostics) {
        std::smatch m;
        // The item's name is taken from the diagnostic's wording: choosing "Zoom" yields Zoom. The
        // match stops at the first quote, so a fixture name with a quote in it would be cut short.
        if (d.kind == "unknown-function" && std::regex_search(d.text, m, std::regex("choosing \"([^\"]*)\"")))
            warned.insert(m[1].str());
    }

    std::set<std::string> reported;
    const std::vector<ItemCase>& cases = FunctionCases();
    ScriptedHost& host = MainDialog([&](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        // Runs over the numbers the tree really has, the last one included. The table's row 57 is
        // left out, since the checker can't warn of an item that isn't in the file.
        for (std::int32_t nItem = 0; nItem <= checked.GetLastId(); ++nItem) {
            const std::size_t nBoxes = m_host.messageBoxes.size();
            SendCommand(hwnd, static_cast<UINT>(FIRST_ITEM_COMMAND + nItem));
            // The count is compared first because some items open no message box. Without it, an
            // item that opens a dialog would be judged by the box of an item before it.
            if (m_host.messageBoxes.size() > nBoxes && m_host.messageBoxes.back().text.starts_with("UNKNOWN FUNCTION\n"))
                reported.insert(checked.GetItemName(nItem));
        }
    });
    host.ExpectFileDialog(DataFile("functions.dat"));
    for (const ItemCase& c : cases) {
        // Must skip the same row as the loop in the script: an answer queued for 57 would have no
        // call to match it.
        if (c.nItem <= checked.GetLastId())
            Expect(host, c.kind);
    }
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(checked.GetLastId(), 12) << "the fixture's numbering";
    // Both are sets of names, so items sharing a name would count once. The size check below keeps
    // two empty sets from passing as equal.
    EXPECT_EQ(warned, reported);
    EXPECT_EQ(reported.size(), 4u) << "AUTHOR, NOTHING, ZOOM and the empty function";
}

// Whatever a name, comment or function holds is shown as it stands, however long.
TEST_F(Items, TextsAreShownAsTheFileHoldsThem)
{
    // The function and the shown text are separate fields because the program shows a function in
    // upper case, while name and comment come back byte for byte.
    struct Case {
        int line;
        const char* what;
        std::string name;
        std::string comment;
        std::string function; // as written in the file
        std::string shown;
    };
    const std::string longName(1000, 'N');
    // 1002 characters, with a format directive at offset 600, so the text tests length and
    // formatting at once.
    const std::string longComment = std::string(600, 'c') + "%s" + std::string(400, 'C');
    const std::vector<Case> cases = {
        {__LINE__, "format directives", "%s %n %x %p", "%n%n%n%s", "message_box", Selected("%s %n %x %p", "%n%n%n%s")},
        {__LINE__, "an ampersand and a percent", "Fish & Chips 100%", "&&", "message_box", Selected("Fish & Chips 100%", "&&")},
        {__LINE__, "a tab", "Left\tRight", "a\tb", "message_box", Selected("Left\tRight", "a\tb")},
        {__LINE__, "bytes beyond ASCII", "\xC3\xA9t\xC3\xA9 \xFF\xFE", "\x80\x81 caf\xE9", "message_box",
         Selected("\xC3\xA9t\xC3\xA9 \xFF\xFE", "\x80\x81 caf\xE9")},
        {__LINE__, "long texts", longName, longComment, "message_box", Selected(longName, longComment)},
        {__LINE__, "directives in an unknown function", "%s", "%n", "%s%n%d", Unknown("%s", "%n", "%S%N%D")},
        {__LINE__, "a long unknown function", "f", "NONE", std::string(900, 'z'), Unknown("f", "NONE", std::string(900, 'Z'))},
        // The loader keeps what follows a NUL, and so does each message text.
        {__LINE__, "a NUL in name and comment", "Alpha\0beta"s, "one\0two"s, "message_box",
         Selected("Alpha\0beta"s, "one\0two"s)},
        {__LINE__, "a NUL in an unknown function", "Zed", "NONE", "zz\0top"s, Unknown("Zed", "NONE", "ZZ\0TOP"s)},
    };
    // Items are numbered in file order from 0, so the index of a case is also its item number. The
    // texts are std::string throughout, which carries the NUL bytes of the last cases into the
    // file; a C string would end at the first one.
    std::string text;
    for (const Case& c : cases)
        text += "ITEM " + c.name + "\r\nCOMMENT " + c.comment + "\r\nFUNCTION " + c.function + "\r\n";
    // The folder has to outlive RunProgram, because the file is read only when the script sends
    // the load command.
    ScratchDir dir;
    const std::string file = dir.Write("texts.dat", text);

    ScriptedHost& host = MainDialog([&](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const ::testing::ScopedTrace trace(__FILE__, cases[i].line, cases[i].what);
            const std::size_t nBoxes = m_host.messageBoxes.size();
            SendCommand(hwnd, static_cast<UINT>(FIRST_ITEM_COMMAND) + static_cast<UINT>(i));
            ASSERT_EQ(m_host.messageBoxes.size(), nBoxes + 1);
            EXPECT_EQ(m_host.messageBoxes.back().text, cases[i].shown);
        }
    });
    host.ExpectFileDialog(file);
    for (std::size_t i = 0; i < cases.size(); ++i)
        host.ExpectMessageBox();
    EXPECT_EQ(RunProgram(), 0);
}

// Items 0 through 100 are dispatched; 101 and higher are in the menus but do nothing.
TEST_F(Items, ItemsNumberedAbove100ShowButDoNothing)
{
    std::string text;
    // Writes 103 items, 0 to 102, which puts two of them past the last number that is answered.
    for (int i = 0; i <= 102; ++i)
        text += "ITEM Item " + std::to_string(i) + "\r\nFUNCTION message_box\r\n";
    ScratchDir dir;
    const std::string file = dir.Write("many.dat", text);

    MainDialog([&](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        const platform::testing::MenuSnapshot bar = SnapshotMenu(GetMenu(hwnd));
        // The last answered number and the two after it must look alike in the menu: present, with
        // their own text and enabled.
        for (int nItem : {100, 101, 102}) {
            const platform::testing::MenuItemSnapshot* entry =
                FindCommand(bar, static_cast<UINT>(FIRST_ITEM_COMMAND + nItem));
            ASSERT_NE(entry, nullptr) << nItem;
            EXPECT_EQ(entry->text, "Item " + std::to_string(nItem));
            EXPECT_TRUE(entry->IsEnabled());
        }
        // Commands 48100 to 48102 go out, but a single message box is queued below. If the limit
        // moved up by one, the second box would be a call the host doesn't expect.
        SendCommand(hwnd, FIRST_ITEM_COMMAND + 100);
        SendCommand(hwnd, FIRST_ITEM_COMMAND + 101);
        SendCommand(hwnd, FIRST_ITEM_COMMAND + 102);
        SendRightClick(hwnd, 10, 10);
    })
        .ExpectFileDialog(file)
        .ExpectMessageBox()
        .ExpectPopup(FIRST_ITEM_COMMAND + 101);
    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(m_host.messageBoxes.size(), 1u) << "only item 100 was answered";
    EXPECT_EQ(m_host.messageBoxes[0].text, Selected("Item 100", "NONE"));
}

// WM_CLOSE releases the tree while the script goes on, so commands can still arrive. With a tree,
// item 1 shows its text and 57 the unknown-function report, so each would leave a box behind. None
// is queued and none may be recorded.
TEST_F(Items, NothingHappensOnceTheTreeIsReleased)
{
    MainDialog([](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        SendCommand(hwnd, FIRST_ITEM_COMMAND + 1);
        SendCommand(hwnd, FIRST_ITEM_COMMAND + 57);
    }).ExpectFileDialog(DataFile("functions.dat"));
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(m_host.messageBoxes.empty());
}

} // namespace
