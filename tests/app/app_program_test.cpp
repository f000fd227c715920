// The whole program through the scripted host: start-up, Load..., Remove, the right-click popup
// and the ways the program ends.

#include "tests/app/app_test_support.h"
#include "tests/support/scratch_dir.h"

#include "res/resource.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using test_support::ScratchDir;

namespace {

using namespace app_test;

// Runs the whole program against a scripted host and checks its menu bar, popups, dialogs and
// exit. A test gives MainDialog a script for the time the dialog is open, queues the answers to
// the modal calls in the order they will come, and then calls RunProgram, which plays both. Menus
// are compared as text dumps. Two small trees, with the dumps they must produce, are shared by
// most tests, usually written to a scratch folder that has to exist until the run is over. Host
// records add up over several runs in one test, so loops compare against a count taken before.
const char* const kTreeA = "ITEM Alpha\r\n"
                           "FUNCTION message_box\r\n"
                           "SEPARATOR\r\n"
                           "BEGIN_BRANCH\r\n"
                           "BRANCH_NAME Sub\r\n"
                           "ITEM 42nd\r\n"
                           "FUNCTION none\r\n"
                           "END_BRANCH\r\n";
// The entries of the tree above as they stand at the top level of a popup. Numbers run on into the
// branch and separators take none, so the two items are 48000 and 48001. Alpha has a function but
// no comment and gets the green ball; "42nd" has neither and gets none.
const char* const kEntriesA = R"(item 48000 "Alpha" green
separator
popup "Sub" {
  item 48001 "42nd" none
}
)";
// The same entries one level deeper, as a popup behind the fixed part of the bar. A second or
// leftover "Ostrel" popup would lengthen the dump, so comparing with this text also checks that
// there is just one.
const std::string kBarA = std::string(kPlainBar) + R"(popup "Ostrel" {
  item 48000 "Alpha" green
  separator
  popup "Sub" {
    item 48001 "42nd" none
  }
}
)";

// Shares no item name with the first tree, so that entries left over from an earlier load show up
// in the dump.
const char* const kTreeB = "ITEM Zeta\r\n"
                           "COMMENT rewritten\r\n"
                           "FUNCTION none\r\n";
// A comment without a function gives the red ball, which neither item of the first tree has.
const std::string kBarB = std::string(kPlainBar) + R"(popup "Ostrel" {
  item 48000 "Zeta" red
}
)";

class Program : public ProgramTest {};

// ---- [SECTION] start-up
TEST_F(Program, StartsWithThePlainMenuBarAndEndsWithTheDialog)
{
    // Filled in by the script, because the dialog is the main window only while it runs.
    CWnd* pMainDuringRun = nullptr;
    std::string popup;
    MainDialog([&](HWND hwnd) {
        pMainDuringRun = AfxGetMainWnd();
        // The null test makes a missing main window a failed comparison and not a crash inside the
        // script.
        EXPECT_EQ(pMainDuringRun ? pMainDuringRun->GetSafeHwnd() : nullptr, hwnd);
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
        SendRightClick(hwnd, 5, 5);
    }).ExpectPopup(0);

    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(m_host.dialogs.size(), 1u);
    EXPECT_EQ(m_host.dialogs[0].templateId, IDD_MAIN_DIALOG);
    // This is the menu bar the host recorded for the dialog, checked apart from the live bar that
    // the script reads.
    EXPECT_EQ(MenuDump(m_host.dialogs[0].menuBar), kPlainBar);
    ASSERT_EQ(m_host.popups.size(), 1u);
    EXPECT_EQ(MenuDump(m_host.popups[0].entries), kFixedEntries) << "the default load found nothing";
    // The failed default load shows nothing: a message box would have been an unexpected call.
    EXPECT_EQ(m_host.calls, (std::vector<ModalKind>{ModalKind::Dialog, ModalKind::Popup}));
    EXPECT_STREQ(AfxGetAppName(), "OstrelDemo");
}

// On this platform "C:\" is a file name like any other: a file of that name in the working
// folder shows what construction does with the default path. It is loaded, but the dialog is
// not the main window yet, so nothing reaches the menu bar.
TEST_F(Program, DefaultPathIsLoadedAtConstructionButNotAttached)
{
    // The file name below is relative to this folder, so the working folder has to point here
    // before the program starts and looks for its default path.
    ScratchDir dir;
    dir.Write("C:\\", kTreeA);
    const std::filesystem::path before = std::filesystem::current_path();
    // Has to come before RunProgram, since the dialog is constructed, and the default path read,
    // inside that call.
    std::filesystem::current_path(dir.Path());

    MainDialog([](HWND hwnd) {
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
        SendRightClick(hwnd, 5, 5);
    }).ExpectPopup(0);
    EXPECT_EQ(RunProgram(), 0);
    // Put back before the first ASSERT, which may leave the test early. Later tests would
    // otherwise start in a folder that has been removed.
    std::filesystem::current_path(before);

    ASSERT_EQ(m_host.popups.size(), 1u);
    // The tree shows up here although the bar stayed plain: the popup is built from the loaded
    // tree and not copied from the bar.
    EXPECT_EQ(MenuDump(m_host.popups[0].entries), std::string(kEntriesA) + kFixedEntries);
}

// The first half calls the application object directly, with no dialog open. The second half sends
// the same command to the dialog to check that it is passed on. The 77 is the result the dialog
// gets if nothing in the script ends it, and it differs from IDOK and IDCANCEL, so finding it
// afterwards shows that the command closed nothing.
TEST_F(Program, HelpCommandGoesToTheApplicationsTable)
{
    LRESULT result = -1;
    EXPECT_TRUE(theApp.OnMessage(WM_COMMAND, ID_HELP, 0, &result));
    // Sent to the dialog it reaches the same handler, which shows nothing and ends nothing.
    MainDialog([](HWND hwnd) { SendCommand(hwnd, ID_HELP); }, 77);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(m_host.dialogs[0].result, 77) << "the dialog ended by itself";
}

// ---- [SECTION] Load...
TEST_F(Program, LoadAsksForADataConfigFile)
{
    // Cancelling is enough here: the request is recorded before the answer matters, and no file is
    // needed.
    MainDialog([](HWND hwnd) { SendCommand(hwnd, ID_MENU_LOAD); }).ExpectFileDialogCancel();
    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(m_host.fileDialogs.size(), 1u);
    const platform::FileDialogRequest& request = m_host.fileDialogs[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExtension, "dat");
    EXPECT_EQ(request.initialName, "*.dat");
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    // The order counts: the first filter is the one that fits the initial name "*.dat".
    EXPECT_EQ(request.filters, (Filters{{"Data Config File (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(request.structSize, 88u);
    EXPECT_EQ(request.owner, m_host.dialogs[0].window) << "no parent: the main window owns it";
}

TEST_F(Program, EachLoadLeavesAtMostOneOstrelPopup)
{
    ScratchDir dir;
    const std::string fileA = dir.Write("a.dat", kTreeA);
    const std::string comments = DataFile("comments_only.dat");
    const std::string missing = (dir.Path() / "missing.dat").string();
    const std::string folder = dir.Path().string();

    // Choose and Cancel send the same command and differ only in the queued answer. Reload sends
    // its own command, which reads the last path again without asking.
    enum class Act { Choose, Cancel, Reload };
    struct Step {
        Act act;
        std::string path;                   // the file chosen
        std::optional<std::string> rewrite; // written to fileA first
        std::string bar;                    // the bar afterwards
    };
    // The steps of a case share one run of the program, so each starts from the menu and the path
    // the step before it left.
    struct Case {
        int line;
        const char* name;
        std::vector<Step> steps;
    };
    // The failing files come after a good one, because they must also take the old popup away. In
    // the cancel case the file is rewritten while the dialog is cancelled: the bar still shows the
    // first tree, and only the reload brings the second, so the path was kept and the file read
    // afresh.
    const std::vector<Case> cases = {
        {__LINE__, "a chosen file", {{Act::Choose, fileA, {}, kBarA}}},
        {__LINE__, "the same file twice, changed between",
         {{Act::Choose, fileA, {}, kBarA}, {Act::Choose, fileA, kTreeB, kBarB}}},
        {__LINE__, "a comment-only file after a good one",
         {{Act::Choose, fileA, {}, kBarA}, {Act::Choose, comments, {}, kPlainBar}}},
        {__LINE__, "a missing file after a good one", {{Act::Choose, fileA, {}, kBarA}, {Act::Choose, missing, {}, kPlainBar}}},
        {__LINE__, "a folder after a good one", {{Act::Choose, fileA, {}, kBarA}, {Act::Choose, folder, {}, kPlainBar}}},
        {__LINE__, "a cancelled dialog changes nothing and keeps the path",
         {{Act::Choose, fileA, {}, kBarA}, {Act::Cancel, "", kTreeB, kBarA}, {Act::Reload, "", {}, kBarB}}},
        {__LINE__, "a good file after a missing one", {{Act::Choose, missing, {}, kPlainBar}, {Act::Choose, fileA, {}, kBarA}}},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // An earlier case may have left the second tree in this file, and every case that chooses
        // it expects to begin with the first.
        dir.Write("a.dat", kTreeA);
        ScriptedHost& host = MainDialog([&](HWND hwnd) {
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i + 1));
                const Step& step = c.steps[i];
                // Written before the command goes out, since the load reads the file at that
                // moment.
                if (step.rewrite)
                    dir.Write("a.dat", *step.rewrite);
                SendCommand(hwnd, step.act == Act::Reload ? ID_RELOAD_MENU : ID_MENU_LOAD);
                EXPECT_EQ(BarDump(hwnd), step.bar);
            }
        });
        // Queues answers only for the steps that open a file dialog. A reload that asked for a
        // file would therefore meet a call the host doesn't expect.
        for (const Step& step : c.steps) {
            if (step.act == Act::Choose)
                host.ExpectFileDialog(step.path);
            else if (step.act == Act::Cancel)
                host.ExpectFileDialogCancel();
        }
        EXPECT_EQ(RunProgram(), 0);
    }
}

// ---- [SECTION] Remove
TEST_F(Program, RemoveTakesThePopupOffAndEmptiesTheTree)
{
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    MainDialog([](HWND hwnd) {
        // Nothing has been attached yet, so this must leave the fixed popups of the bar alone.
        SendCommand(hwnd, ID_MENU_REMOVE);
        EXPECT_EQ(BarDump(hwnd), kPlainBar) << "Remove before any Load";
        SendCommand(hwnd, ID_MENU_LOAD);
        // An ASSERT, because the checks after the next Remove would pass without proof if the load
        // had put nothing on the bar.
        ASSERT_EQ(BarDump(hwnd), kBarA);
        SendCommand(hwnd, ID_MENU_REMOVE);
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
        SendCommand(hwnd, ID_MENU_REMOVE);
        EXPECT_EQ(BarDump(hwnd), kPlainBar) << "a second Remove";
        // The plain bar alone would not show that the tree is gone, since the popup is built from
        // the tree itself. Only the fixed entries may appear in it.
        SendRightClick(hwnd, 10, 10);
    }).ExpectFileDialog(file).ExpectPopup(0);

    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(m_host.popups.size(), 1u);
    EXPECT_EQ(MenuDump(m_host.popups[0].entries), kFixedEntries) << "Remove, then a right-click";
}

// ---- [SECTION] the right-click popup
// The popup opens where the mouse is: the client point mapped to the screen. Adding a caption
// and a menu bar to the window rectangle's corner would miss by the frame, or by a whole
// caption on a window without one.
TEST_F(Program, RightClickShowsTheTreeAboveTheFixedEntriesAtTheMouse)
{
    // The window rectangle and the client origin are given to the host; the expected screen point
    // is the client origin plus the click.
    struct Case {
        int line;
        const char* name;
        RECT window;
        POINT clientOrigin;
        POINT click;
        POINT screen;
    };
    // In the first row 103 + 30 = 133 and 141 + 40 = 181. The second clicks at the client area's
    // own corner, so the popup must open exactly at the client origin, 19 pixels below the top of
    // the window.
    const std::vector<Case> cases = {
        {__LINE__, "caption, menu bar and a 3-pixel frame", {100, 100, 548, 400}, {103, 141}, {30, 40}, {133, 181}},
        {__LINE__, "no caption, no frame", {200, 50, 600, 350}, {200, 69}, {0, 0}, {200, 69}},
        {__LINE__, "a point far right and low", {0, 0, 448, 300}, {4, 45}, {441, 255}, {445, 300}},
    };
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        m_host.windowRect = c.window;
        m_host.clientOrigin = c.clientOrigin;
        const std::size_t nPopup = m_host.popups.size();
        std::size_t nMenusBefore = 0, nMenusAfter = 0;
        HWND window = nullptr;
        MainDialog([&](HWND hwnd) {
            window = hwnd;
            SendCommand(hwnd, ID_MENU_LOAD);
            // Counted after the load and right around the click, so that the menus of the loaded
            // tree cancel out and only what the popup leaves behind makes a difference.
            nMenusBefore = platform::LiveMenuCount();
            SendRightClick(hwnd, c.click.x, c.click.y);
            nMenusAfter = platform::LiveMenuCount();
            // Building the popup must not take entries out of the bar or add any to it.
            EXPECT_EQ(BarDump(hwnd), kBarA) << "the popup is built apart from the bar";
        })
            .ExpectFileDialog(file)
            .ExpectPopup(0);
        EXPECT_EQ(RunProgram(), 0);

        ASSERT_EQ(m_host.popups.size(), nPopup + 1);
        const ScriptedHost::PopupRecord& popup = m_host.popups.back();
        EXPECT_EQ(MenuDump(popup.entries), std::string(kEntriesA) + kFixedEntries);
        EXPECT_EQ(popup.screen.x, c.screen.x);
        EXPECT_EQ(popup.screen.y, c.screen.y);
        EXPECT_EQ(popup.flags, TPM_RIGHTBUTTON);
        EXPECT_EQ(popup.owner, window);
        EXPECT_EQ(nMenusAfter, nMenusBefore) << "the loaded template outlived the popup";
    }
}

// Shift+F10 and the Menu key: WM_CONTEXTMENU at (-1, -1). The popup opens at the focused
// control's corner, kept inside the client area; a request from the mouse opens nothing, since
// the right button has opened the popup already.
TEST_F(Program, ContextMenuKeyShowsTheSamePopupAtTheFocusedControl)
{
    // The focus rectangle is in client coordinates and the expected point in screen coordinates. A
    // case without a point expects no popup at all.
    struct Case {
        int line;
        const char* name;
        LPARAM position;
        RECT focus;
        std::optional<POINT> screen; // none: no popup
    };
    // Packs two 16-bit halves that are both -1. The last row shares only the x half with it, so a
    // handler that looked at x alone would take a mouse request for the keyboard's.
    const LPARAM fromKeys = MAKELPARAM(-1, -1);
    // For the OK button, 103 + 354 = 457 and 141 + 11 = 152. An empty rectangle stands for no
    // focus and gives the client origin. Corners outside are pulled in on each axis: (-20, -8)
    // becomes (0, 0), and (500, 300) becomes (441, 255).
    const std::vector<Case> cases = {
        {__LINE__, "focus on OK", fromKeys, {354, 11, 429, 34}, POINT{457, 152}},
        {__LINE__, "no control has the focus", fromKeys, {}, POINT{103, 141}},
        {__LINE__, "a control reaching out at the top left", fromKeys, {-20, -8, 40, 12}, POINT{103, 141}},
        {__LINE__, "a control beyond the bottom right", fromKeys, {500, 300, 560, 320}, POINT{103 + 441, 141 + 255}},
        {__LINE__, "from the mouse", MAKELPARAM(300, 200), {354, 11, 429, 34}, std::nullopt},
        {__LINE__, "from the mouse at (-1, 0)", MAKELPARAM(-1, 0), {354, 11, 429, 34}, std::nullopt},
    };
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        m_host.focusRect = c.focus;
        const std::size_t nPopup = m_host.popups.size();
        std::size_t nMenusBefore = 0, nMenusAfter = 0;
        HWND window = nullptr;
        MainDialog([&](HWND hwnd) {
            window = hwnd;
            SendCommand(hwnd, ID_MENU_LOAD);
            nMenusBefore = platform::LiveMenuCount();
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), c.position);
            nMenusAfter = platform::LiveMenuCount();
        }).ExpectFileDialog(file);
        // Queued only where a popup is due, so one that opens on a mouse request is an unexpected
        // call.
        if (c.screen)
            m_host.ExpectPopup(0);
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(nMenusAfter, nMenusBefore) << "the loaded template outlived the popup";
        // Leaves before back() is read, which would otherwise return the popup of an earlier case.
        if (!c.screen) {
            EXPECT_EQ(m_host.popups.size(), nPopup);
            continue;
        }
        ASSERT_EQ(m_host.popups.size(), nPopup + 1);
        const ScriptedHost::PopupRecord& popup = m_host.popups.back();
        EXPECT_EQ(MenuDump(popup.entries), std::string(kEntriesA) + kFixedEntries);
        EXPECT_EQ(popup.screen.x, c.screen->x);
        EXPECT_EQ(popup.screen.y, c.screen->y);
        EXPECT_EQ(popup.flags, TPM_RIGHTBUTTON);
        EXPECT_EQ(popup.owner, window);
    }
}

// One run goes through two keyboard popups: the first choice loads the tree, and the second can
// only pick Alpha because that load has already taken effect.
TEST_F(Program, AnEntryChosenInTheKeyboardsPopupActsAsFromTheBar)
{
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    MainDialog([&](HWND hwnd) {
        const LPARAM fromKeys = MAKELPARAM(-1, -1);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), fromKeys); // "&Load..."
        // The chosen entry is posted, not carried out inside the popup call. Until it is delivered
        // no file dialog opens and the bar stays as it was.
        m_host.DeliverPosted();
        EXPECT_EQ(BarDump(hwnd), kBarA);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), fromKeys); // Alpha
        m_host.DeliverPosted();
    })
        .ExpectPopup(ID_MENU_LOAD)
        .ExpectFileDialog(file)
        .ExpectPopup(FIRST_ITEM_COMMAND + 0)
        .ExpectMessageBox();
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(m_host.messageBoxes.size(), 1u);
    EXPECT_NE(m_host.messageBoxes[0].text.find("Alpha"), std::string::npos);
}

// The answers below are queued in the script's order, and each popup answer is followed by the
// modal call it sets off, if any. Remove opens nothing, and the last popup is dismissed with 0, so
// after it the bar must be unchanged.
TEST_F(Program, EntriesChosenInThePopupActAsFromTheBar)
{
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    const std::string other = dir.Write("b.dat", kTreeB);
    MainDialog([&](HWND hwnd) {
        SendRightClick(hwnd, 10, 10); // "&Load..." in the popup
        m_host.DeliverPosted();
        EXPECT_EQ(BarDump(hwnd), kBarA);
        SendRightClick(hwnd, 10, 10); // a tree item: Alpha's message box
        m_host.DeliverPosted();
        SendRightClick(hwnd, 10, 10); // "&Remove"
        m_host.DeliverPosted();
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
        // Loads the other file, so the bar that follows can't be a remainder of the tree just
        // removed.
        SendCommand(hwnd, ID_MENU_LOAD); // and from the bar, for comparison
        EXPECT_EQ(BarDump(hwnd), kBarB);
        SendRightClick(hwnd, 10, 10); // dismissed
        m_host.DeliverPosted();
        EXPECT_EQ(BarDump(hwnd), kBarB);
    })
        .ExpectPopup(ID_MENU_LOAD)
        .ExpectFileDialog(file)
        .ExpectPopup(FIRST_ITEM_COMMAND + 0)
        .ExpectMessageBox()
        .ExpectPopup(ID_MENU_REMOVE)
        .ExpectFileDialog(other)
        .ExpectPopup(0);
    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(m_host.fileDialogs.size(), 2u);
    const platform::FileDialogRequest& fromPopup = m_host.fileDialogs[0];
    // The first request came from the popup's entry and the second from the bar's command. Equal
    // fields show that both take the same route.
    const platform::FileDialogRequest& fromBar = m_host.fileDialogs[1];
    EXPECT_EQ(fromPopup.initialName, fromBar.initialName);
    EXPECT_EQ(fromPopup.filters, fromBar.filters);
    EXPECT_EQ(fromPopup.flags, fromBar.flags);
    EXPECT_EQ(fromPopup.structSize, fromBar.structSize);
    ASSERT_EQ(m_host.messageBoxes.size(), 1u);
    EXPECT_EQ(m_host.messageBoxes[0].text, "Item selected\nItem Name: Alpha\nAssociated data: NONE");
}

// ---- [SECTION] the end
TEST_F(Program, OkEscapeAndClosingEndTheProgramAndFreeEverything)
{
    // The script's last act is the way to end the dialog, kept as a function because some ways are
    // commands, one is a plain message and others are system commands.
    struct Case {
        int line;
        const char* name;
        std::function<void(HWND)> end;
        INT_PTR result;
    };
    // Only OK gives IDOK; every other way counts as a cancel. The last row sets low bits in the
    // system command: SC_CLOSE is 0xF060, so 0xF063 arrives, and it is recognised only if the low
    // four bits are masked off first.
    const std::vector<Case> cases = {
        {__LINE__, "OK", [](HWND h) { SendCommand(h, IDOK); }, IDOK},
        {__LINE__, "Escape", [](HWND h) { SendCommand(h, IDCANCEL); }, IDCANCEL},
        {__LINE__, "WM_CLOSE", [](HWND h) { SendMessageA(h, WM_CLOSE, 0, 0); }, IDCANCEL},
        {__LINE__, "the close button", [](HWND h) { SendSysCommand(h, SC_CLOSE); }, IDCANCEL},
        {__LINE__, "Alt+F4 from the system menu", [](HWND h) { SendSysCommand(h, SC_CLOSE | 0x3); }, IDCANCEL},
    };
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // The dialogs of earlier cases are still in the records, so one more than before is
        // expected each time.
        const std::size_t nDialog = m_host.dialogs.size();
        MainDialog([&](HWND hwnd) {
            SendCommand(hwnd, ID_MENU_LOAD);
            c.end(hwnd);
        }, 99).ExpectFileDialog(file);
        // The exit code is 0 whichever way the dialog ended; the difference shows only in the
        // dialog's own result. The 99 passed above would remain there if the case had ended
        // nothing.
        EXPECT_EQ(RunProgram(), 0);
        ASSERT_EQ(m_host.dialogs.size(), nDialog + 1);
        EXPECT_EQ(m_host.dialogs.back().result, c.result);
    }
}

// After WM_CLOSE has released the tree, a reload still arriving makes a new one, and the
// dialog's destructor releases that.
TEST_F(Program, ReloadAfterCloseMakesANewTreeThatTheDialogReleases)
{
    ScratchDir dir;
    const std::string file = dir.Write("a.dat", kTreeA);
    MainDialog([](HWND hwnd) {
        // This load matters for the path it leaves behind, which the reload further down uses. The
        // tree itself is removed and then released before that.
        SendCommand(hwnd, ID_MENU_LOAD);
        SendCommand(hwnd, ID_MENU_REMOVE);
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        SendCommand(hwnd, ID_MENU_REMOVE); // no tree: nothing happens
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
        // Only one file dialog is queued, for the first load, so the reload has to manage without
        // asking.
        SendCommand(hwnd, ID_RELOAD_MENU); // the path chosen before
        EXPECT_EQ(BarDump(hwnd), kBarA);
    }).ExpectFileDialog(file);
    EXPECT_EQ(RunProgram(), 0);
    // The later commands must not disturb the result that WM_CLOSE has already set.
    EXPECT_EQ(m_host.dialogs[0].result, IDCANCEL);
}

} // namespace
