// The scripted host itself: it must fail a test whose script does not match what the code shows,
// and record faithfully what was shown.

#include "platform/afx/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::testing::DumpMenu;
using platform::testing::FindCommand;
using platform::testing::ModalKind;
using platform::testing::ScriptedHost;
using platform::testing::SendCommand;
using platform::testing::SnapshotMenu;

// The tests below spell these numbers out inside expected failure texts, such as "unexpected
// dialog 300", so a new value here means editing those strings too.
constexpr UINT IDD_ONE = 300;
constexpr UINT IDD_TWO = 301;

// Everything the set is built from is a function-local static, so whatever in the set refers to
// the arrays or the bitmap bytes stays valid after the return and across tests. The declaration
// order matters: `ball` must exist before `bitmaps`, and both arrays before `set`.
const platform::ResourceSet& Dialogs()
{
    static const std::array<platform::DialogTemplate, 2> dialogs = [] {
        std::array<platform::DialogTemplate, 2> d;
        d[0].id = IDD_ONE;
        d[0].style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d[1].id = IDD_TWO;
        d[1].style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        return d;
    }();
    static const std::vector<unsigned char> ball = platform::testing::MakeBitmapFile(12, 12, RGB(0, 160, 0));
    static const std::array<platform::ImageResource, 1> bitmaps{{{100, ball}}};
    static const platform::ResourceSet set{dialogs, {}, {}, bitmaps, {}};
    return set;
}

// A dialog that writes down what reaches it, in order of arrival. An empty log after DoModal
// therefore means that not even WM_INITDIALOG was delivered.
class CLoggingDlg : public CDialog {
public:
    explicit CLoggingDlg(UINT id = IDD_ONE) : CDialog(id) {}
    std::vector<std::string> log;
    // When set, OnInitDialog posts command 7, which is inside the range OnAny handles, so the log
    // shows when a message posted during initialisation gets delivered.
    bool postInInit = false;

    BOOL OnInitDialog() override
    {
        log.push_back("init");
        if (postInInit)
            PostMessage(WM_COMMAND, 7);
        return TRUE;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        // The range 3 to 9 leaves out IDOK (1) and IDCANCEL (2). Those fall through to the CDialog
        // map chained below and still end the dialog; widening the range down to 1 would swallow
        // them.
        static const MessageMapEntry entries[] = {
            OnCommandRangeEntry<&CLoggingDlg::OnAny>(3, 9),
        };
        // Static because the caller gets a pointer to the map, which in turn refers to `entries`.
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }
    void OnAny(UINT id) { log.push_back("command " + std::to_string(id)); }
};

class ScriptedHostTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the dialogs and bitmap 100 are installed
    // before the test body and released after it.
    platform::testing::ScopedResources m_resources{Dialogs()};
};

// ---- [SECTION] installation

TEST_F(ScriptedHostTest, InstallsItselfForItsLifetime)
{
    // Also proves that no earlier test left a host installed. Hosts nest like a stack: when the
    // inner one goes, the outer one must be current again, not null.
    ASSERT_EQ(platform::CurrentHost(), nullptr);
    {
        ScriptedHost outer;
        EXPECT_EQ(platform::CurrentHost(), &outer);
        {
            ScriptedHost inner;
            EXPECT_EQ(platform::CurrentHost(), &inner);
        }
        EXPECT_EQ(platform::CurrentHost(), &outer);
    }
    EXPECT_EQ(platform::CurrentHost(), nullptr);
}

// ---- [SECTION] the script must match

TEST_F(ScriptedHostTest, UnusedExpectationFailsAtTheEnd)
{
    // The macro wants exactly one non-fatal failure from its statement. The inner braces matter:
    // the host dies inside the statement, so a failure reported by its destructor is still caught.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host;
            host.ExpectMessageBox();
        },
        "the expected message box was never shown");
    // The first Verify reports the unused dialog. If the second call or the destructor reported it
    // again there would be two failures, and the macro would reject that.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host;
            host.ExpectDialog(IDD_TWO);
            EXPECT_FALSE(host.Verify());
            EXPECT_TRUE(host.Verify()); // reported once only
        },
        "the expected dialog 301 was never shown");
}

// The failures `run` produces, caught rather than reported. The checks on them must come
// after, or they would be caught too.
std::vector<::testing::TestPartResult> Caught(const std::function<void()>& run)
{
    ::testing::TestPartResultArray results;
    {
        // Failures go into `results` only while this reporter lives; the closing brace puts the
        // normal reporter back. Other threads are not intercepted.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    // Copied into a vector so that callers can use size(), indexing and range loops.
    std::vector<::testing::TestPartResult> out;
    for (int i = 0; i < results.size(); ++i)
        out.push_back(results.GetTestPartResult(i));
    return out;
}

// Each script computes the line to blame as `__LINE__ - 1`, so that statement must stay directly
// below the call it refers to. A line inserted between the two breaks the case.
TEST_F(ScriptedHostTest, FailuresPointAtTheLineThatQueuedTheExpectation)
{
    struct Case {
        int line;
        const char* name;
        std::function<int(ScriptedHost&)> script; // queues, runs, and returns the line to blame
        const char* message;                      // of the first failure
        std::size_t failures;                     // all blaming that line
    };
    const Case cases[] = {
        {__LINE__, "never shown",
         [](ScriptedHost& host) {
             host.ExpectMessageBox();
             const int queued = __LINE__ - 1;
             host.Verify();
             return queued;
         },
         "the expected message box was never shown", 1},
        {__LINE__, "another kind came first",
         [](ScriptedHost& host) {
             // Two failures: the colour dialog does not match and leaves the font expectation in
             // the queue, and the dying host then reports that one as never shown. Both blame the
             // line that queued it.
             host.ExpectFontDialog();
             const int queued = __LINE__ - 1;
             CColorDialog().DoModal();
             return queued;
         },
         "unexpected colour dialog: the script expected font dialog next", 2},
        {__LINE__, "one call too many",
         [](ScriptedHost& host) {
             // "first" uses up the only expectation. With the queue empty, "second" is blamed on
             // the expectation queued last, which is this one.
             host.ExpectMessageBox();
             const int queued = __LINE__ - 1;
             AfxMessageBox("first");
             AfxMessageBox("second");
             return queued;
         },
         "unexpected message box \"second\": the script expected no more modal calls", 1},
        {__LINE__, "a popup without the command",
         [](ScriptedHost& host) {
             // Only one failure, because the popup does use up the expectation; it merely lacks
             // command 77.
             host.ExpectPopup(77);
             const int queued = __LINE__ - 1;
             HWND owner = platform::CreateWindowRecord(nullptr, 0, 0);
             MenuHandle popup = CreatePopupMenu();
             AppendMenuA(popup, MF_STRING, 10, "Ten");
             TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr);
             DestroyMenu(popup);
             platform::DestroyWindowRecord(owner);
             return queued;
         },
         "no enabled entry with command 77", 1},
        {__LINE__, "a menu-bar command the bar does not offer",
         [](ScriptedHost&) {
             // Nothing is queued here, so the line to blame is the ChooseFromMenuBar call itself.
             // The bar does hold command 5, but a grayed entry does not count as a choice.
             HWND owner = platform::CreateWindowRecord(nullptr, 0, 0);
             MenuHandle bar = CreateMenu();
             AppendMenuA(bar, MF_STRING | MF_GRAYED, 5, "Five");
             SetMenu(owner, bar);
             platform::testing::ChooseFromMenuBar(owner, 5);
             const int chosen = __LINE__ - 1;
             platform::DestroyWindowRecord(owner);
             return chosen;
         },
         "the menu bar has no enabled entry with command 5; it holds:\nitem 5 \"Five\" none grayed\n", 1},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        int blamed = 0;
        // The host lives inside the lambda so that what its destructor reports is caught too.
        // `blamed` is outside, because it is needed after the host is gone.
        const auto failures = Caught([&] {
            ScriptedHost host;
            blamed = c.script(host);
        });
        // Fatal, since the next line reads failures[0].
        ASSERT_EQ(failures.size(), c.failures);
        EXPECT_THAT(failures[0].message(), ::testing::HasSubstr(c.message));
        for (const auto& failure : failures) {
            EXPECT_STREQ(failure.file_name(), __FILE__);
            EXPECT_EQ(failure.line_number(), blamed);
        }
    }
}

TEST_F(ScriptedHostTest, ACallBeforeAnyExpectationPointsAtTheHost)
{
    int made = 0;
    // With no expectation to point at, the failure falls back to the line that declares the host.
    const auto failures = Caught([&] {
        ScriptedHost host;
        made = __LINE__ - 1;
        AfxMessageBox("stray");
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line_number(), made);
    EXPECT_THAT(failures[0].message(), ::testing::HasSubstr("the host was made here"));
}

TEST_F(ScriptedHostTest, FailuresListWhatWasShownSoFar)
{
    const auto failures = Caught([] {
        ScriptedHost host;
        // Calls made from inside an action draw on the same queue: "inside" takes the message box
        // expectation while dialog 300 is still running. The colour dialog then meets the file
        // dialog expectation, which stays queued and gives the second failure.
        host.ExpectDialog(IDD_ONE, [](HWND) { AfxMessageBox("inside"); })
            .ExpectMessageBox()
            .ExpectFileDialog("/tmp/x.dat");
        CLoggingDlg dialog;
        dialog.DoModal();
        CColorDialog().DoModal();
    });
    ASSERT_EQ(failures.size(), 2u);
    // The refused colour dialog is listed as well. EndsWith works only while no scoped trace is
    // active, as GoogleTest appends traces to the message.
    EXPECT_THAT(failures[0].message(),
                ::testing::EndsWith("shown so far:\n  1. dialog 300\n  2. message box \"inside\"\n"
                                    "  3. colour dialog"));
    EXPECT_THAT(failures[1].message(), ::testing::HasSubstr("the expected file dialog was never shown"));
    EXPECT_THAT(failures[1].message(), ::testing::HasSubstr("3. colour dialog"));

    const auto quiet = Caught([] {
        ScriptedHost host;
        host.ExpectPopup(5);
    });
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_THAT(quiet[0].message(), ::testing::HasSubstr("nothing was shown so far"));
}

TEST_F(ScriptedHostTest, UnexpectedDialogIsCancelledWithoutRunning)
{
    ScriptedHost host;
    CLoggingDlg dialog;
    INT_PTR result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(),
                            "unexpected dialog 300: the script expected no more modal calls");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dialog.log.empty()); // no WM_INITDIALOG
    // A refused dialog is still recorded, although it never ran.
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateId, static_cast<int>(IDD_ONE));
}

TEST_F(ScriptedHostTest, WrongTemplateIsAMismatch)
{
    ScriptedHost host;
    // A mismatch does not use up the expectation: after dialog 300 is refused, 301 is still next,
    // so the right dialog matches and Verify finds nothing left. IDOK is the result when the
    // script names none.
    host.ExpectDialog(IDD_TWO);
    CLoggingDlg dialog(IDD_ONE);
    EXPECT_NONFATAL_FAILURE(dialog.DoModal(),
                            "unexpected dialog 300: the script expected dialog 301 next");
    CLoggingDlg right(IDD_TWO);
    EXPECT_EQ(right.DoModal(), IDOK);
    EXPECT_TRUE(host.Verify());
}

TEST_F(ScriptedHostTest, EveryKindIsCheckedAgainstTheScript)
{
    const struct {
        int line;
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {__LINE__, "message box", [] { AfxMessageBox("x"); }, "unexpected message box \"x\""},
        {__LINE__, "file", [] { CFileDialog(TRUE).DoModal(); }, "unexpected file dialog"},
        {__LINE__, "colour", [] { CColorDialog().DoModal(); }, "unexpected colour dialog"},
        {__LINE__, "font", [] { CFontDialog().DoModal(); }, "unexpected font dialog"},
        {__LINE__, "print", [] { CPrintDialog(FALSE).DoModal(); }, "unexpected print dialog"},
    };
    for (const auto& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        ScriptedHost host;
        // A popup expectation matches none of the kinds in the table, so each call must fail and
        // leave the one expectation pending. Verify then reports it inside the macro, which keeps
        // the destructor from failing the test.
        host.ExpectPopup(0);
        EXPECT_NONFATAL_FAILURE(c.call(), c.message);
        EXPECT_EQ(host.PendingExpectations(), 1u);
        EXPECT_NONFATAL_FAILURE(host.Verify(), "popup menu was never shown");
    }
}

TEST_F(ScriptedHostTest, PopupMustOfferTheChosenCommand)
{
    ScriptedHost host;
    HWND owner = platform::CreateWindowRecord(nullptr, 0, 0);
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 10, "Ten");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 11, "Eleven");
    // Command 12 is absent and 11 is grayed. Both popups are shown and use up their expectations,
    // so the third call finds an empty script and answers FALSE.
    host.ExpectPopup(12).ExpectPopup(11);
    BOOL shown = TRUE;
    EXPECT_NONFATAL_FAILURE(shown = TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr),
                            "the popup has no enabled entry with command 12");
    EXPECT_TRUE(shown) << "shown, then dismissed";
    EXPECT_NONFATAL_FAILURE(shown = TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr),
                            "no enabled entry with command 11");
    EXPECT_TRUE(shown);
    // A popup the script did not expect is not shown at all.
    EXPECT_NONFATAL_FAILURE(shown = TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr), "unexpected popup menu");
    EXPECT_FALSE(shown);
    // None of the three calls left a command waiting for the owner.
    EXPECT_FALSE(platform::DispatchPostedMessages());
    DestroyMenu(popup);
    platform::DestroyWindowRecord(owner);
}

TEST_F(ScriptedHostTest, EndModalForAWindowNotRunningFails)
{
    ScriptedHost host;
    HWND hwnd = platform::CreateWindowRecord(nullptr, 0, 0);
    EXPECT_NONFATAL_FAILURE(host.EndModal(hwnd, IDOK), "not running modally");
    platform::DestroyWindowRecord(hwnd);
}

// ---- [SECTION] running dialogs

TEST_F(ScriptedHostTest, PostedMessagesArriveBeforeTheActionAndBeforeTheEnd)
{
    ScriptedHost host;
    CLoggingDlg dialog;
    dialog.postInInit = true;
    // Command 7, posted during initialisation, arrives before the action starts. Inside the
    // action, 8 is posted first but 3 is sent, so 3 is handled at once and 8 only afterwards,
    // still before DoModal returns.
    host.ExpectDialog(IDD_ONE, [&](HWND hwnd) {
        dialog.log.push_back("action");
        PostMessageA(hwnd, WM_COMMAND, 8, 0);
        SendCommand(hwnd, 3);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "command 7", "action", "command 3",
                                                    "command 8"}));
    EXPECT_FALSE(platform::DispatchPostedMessages());
}

TEST_F(ScriptedHostTest, ActionThatEndsTheDialogDecidesTheResult)
{
    ScriptedHost host;
    CLoggingDlg dialog;
    // The scripted result 42 applies only if the action leaves the dialog running. Here IDCANCEL
    // ends it first, so 42 is never used.
    host.ExpectDialog(IDD_ONE, [](HWND hwnd) {
        SendCommand(hwnd, IDCANCEL);
        SendCommand(hwnd, IDOK); // a second end changes nothing
    }, 42);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].result, IDCANCEL);
}

TEST_F(ScriptedHostTest, RecordsEveryCallInOrder)
{
    ScriptedHost host;
    // The script lists calls in the order they start, nested ones included: the outer dialog, then
    // the box and dialog 301 from its action, then the last box.
    host.ExpectDialog(IDD_ONE, [](HWND) {
            AfxMessageBox("inside", MB_ICONINFORMATION);
            CDialog inner(IDD_TWO);
            inner.DoModal();
        })
        .ExpectMessageBox()
        .ExpectDialog(IDD_TWO, {}, 9)
        .ExpectMessageBox(IDCANCEL);
    CLoggingDlg dialog;
    dialog.DoModal();
    EXPECT_EQ(AfxMessageBox("after"), IDCANCEL);
    const std::vector<ModalKind> expected{ModalKind::Dialog, ModalKind::MessageBox,
                                          ModalKind::Dialog, ModalKind::MessageBox};
    EXPECT_EQ(host.calls, expected);
    ASSERT_EQ(host.dialogs.size(), 2u);
    // Records follow the order of showing, not of ending: the inner dialog finishes first, yet
    // sits at index 1.
    EXPECT_EQ(host.dialogs[1].result, 9);
    ASSERT_EQ(host.messageBoxes.size(), 2u);
    EXPECT_EQ(host.messageBoxes[1].text, "after");
}

// ---- [SECTION] menu snapshots

TEST_F(ScriptedHostTest, PopupSnapshotKeepsNestedEntriesAsShown)
{
    ScriptedHost host;
    host.ExpectPopup(48001);
    HWND owner = platform::CreateWindowRecord(nullptr, 0, 0);
    MenuHandle popup = CreatePopupMenu();
    MenuHandle branch = CreatePopupMenu();
    MenuHandle deeper = CreatePopupMenu();
    HBITMAP ball = LoadBitmapA(100);
    ASSERT_NE(ball, nullptr);
    AppendMenuA(deeper, MF_STRING, 48002, "Deep");
    // The chosen command sits one level down, so the host has to search nested popups for it. The
    // tab is a real one here; in the raw string below, `\t` is a backslash and a letter, because
    // the dump escapes it.
    AppendMenuA(branch, MF_STRING | MF_CHECKED, 48001, "Pick\tCtrl+P");
    AppendMenuA(branch, MF_POPUP, reinterpret_cast<UINT_PTR>(deeper), "More");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(branch), "Colours");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING | MF_DISABLED, 32772, "&Remove");
    // Position 2 is "&Remove", after "Colours" at 0 and the separator at 1.
    ASSERT_TRUE(SetMenuItemBitmaps(popup, 2, MF_BYPOSITION, ball, ball));

    ASSERT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 1, 2, 0, owner, nullptr));
    DestroyMenu(popup); // the record outlives the menu

    ASSERT_EQ(host.popups.size(), 1u);
    const auto& entries = host.popups[0].entries;
    EXPECT_EQ(DumpMenu(entries), R"(popup "Colours" {
  item 48001 "Pick\tCtrl+P" none checked
  popup "More" {
    item 48002 "Deep" none
  }
}
separator
item 32772 "&Remove" bitmap disabled
)");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].checkedBitmap, ball);
    ASSERT_NE(FindCommand(entries, 48002), nullptr);
    EXPECT_EQ(FindCommand(entries, 48002)->text, "Deep");
    EXPECT_EQ(FindCommand(entries, 99), nullptr);
    EXPECT_EQ(host.popups[0].chosen, 48001u);
    // Empties the queue while the owner still exists, so nothing addressed to it is left for
    // later.
    platform::DispatchPostedMessages();
    platform::DestroyWindowRecord(owner);
    DeleteObject(ball);
}

TEST_F(ScriptedHostTest, SnapshotStopsAtItsDepthLimit)
{
    MenuHandle top = CreatePopupMenu();
    MenuHandle current = top;
    for (int i = 0; i < 10; ++i) {
        MenuHandle next = CreatePopupMenu();
        AppendMenuA(current, MF_POPUP, reinterpret_cast<UINT_PTR>(next), "level");
        current = next;
    }
    // The limit counts levels below the top: 2 gives the top entry, its child and its grandchild.
    // The grandchild is still marked as a popup, but its children are left out although the menu
    // goes on to ten levels.
    const auto shallow = SnapshotMenu(top, 2);
    ASSERT_EQ(shallow.size(), 1u);
    ASSERT_EQ(shallow[0].children.size(), 1u);
    ASSERT_EQ(shallow[0].children[0].children.size(), 1u);
    EXPECT_TRUE(shallow[0].children[0].children[0].popup);
    EXPECT_TRUE(shallow[0].children[0].children[0].children.empty());
    EXPECT_TRUE(SnapshotMenu(nullptr).empty());
    // Destroying the top menu takes the nested ones with it.
    DestroyMenu(top);
}

} // namespace
