// The MFC-style framework: message tables, routing and default processing, CDialog, CString,
// geometry helpers and device-context classes, run through the scripted host.

#include "platform/afx/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::testing::DumpMenu;
using platform::testing::ScriptedHost;
using platform::testing::SendCommand;
using platform::testing::SendRightClick;
using platform::testing::SendSysCommand;
using platform::testing::SnapshotMenu;

constexpr UINT IDD_TEST = 500;
constexpr UINT IDD_PLAIN = 501;
constexpr UINT IDD_MISSING = 999;
constexpr int IDR_TEST_MENU = 600;
constexpr int IDI_TEST = 5;
constexpr UINT ID_LOAD = 32769;
constexpr UINT ID_NESTED = 32770;
// The low four bits are clear because the system uses them for itself in a WM_SYSCOMMAND; the
// handler masks them off before comparing.
constexpr UINT IDM_TESTBOX = 0x0010;
constexpr UINT FIRST_ITEM = 48000;

// Not a constant: the range's bound is read when the table is first built, as the program's.
int g_itemSpan = 100;

// ---- [SECTION] resources of these tests

const platform::ResourceSet& TestResources()
{
    // Declared before `icons`, which is built from it. All of these are static because the
    // function hands out a reference that the fixture of each test uses.
    static const std::vector<unsigned char> iconBytes =
        platform::testing::MakeIconFile(32, RGB(200, 0, 0));
    // IDD_TEST has a menu bar, IDD_PLAIN has none; IDD_MISSING is left out on purpose of the
    // lookup that must fail.
    static const std::array<platform::DialogTemplate, 2> dialogs = [] {
        std::array<platform::DialogTemplate, 2> d;
        d[0].id = IDD_TEST;
        d[0].caption = "Test";
        d[0].style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d[0].cx = 200;
        d[0].cy = 100;
        d[0].menuId = IDR_TEST_MENU;
        d[1].id = IDD_PLAIN;
        d[1].caption = "Plain";
        d[1].style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        return d;
    }();
    static const std::array<platform::MenuTemplate, 1> menus = [] {
        platform::MenuTemplateItem file{"&File", 0, MF_POPUP, {}};
        file.children.push_back({"&Load...", ID_LOAD, 0, {}});
        file.children.push_back({"", 0, MF_SEPARATOR, {}});
        // Carries IDOK, so choosing it would end the dialog like the OK button; the dumped menu
        // shows it as item 1.
        file.children.push_back({"E&xit", IDOK, 0, {}});
        return std::array<platform::MenuTemplate, 1>{{{IDR_TEST_MENU, {file}}}};
    }();
    static const std::array<platform::StringResource, 1> strings{{{101, "&About Test..."}}};
    static const std::array<platform::ImageResource, 1> icons{{{IDI_TEST, iconBytes}}};
    static const platform::ResourceSet set{dialogs, menus, strings, {}, icons};
    return set;
}

class Framework : public ::testing::Test {
protected:
    platform::testing::ScopedResources m_resources{TestResources()};
};

// ---- [SECTION] dialogs with tables of their own

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(UINT id = IDD_TEST) : CDialog(id) {}

    // Handlers write here as they start, before calling the base class, so the order of entries is
    // the order in which messages arrived.
    std::vector<std::string> log;
    HICON m_hIcon = nullptr;
    int initCount = 0;
    bool endInInit = false;

    // EndDialog is called here before the host has run its action. 77 is neither a button nor
    // RunWith's 55, so the result can only come from this line.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ++initCount;
        if (endInInit)
            EndDialog(77);
        return TRUE;
    }

    // Lets a test call Default() from outside a handler, where no message is being processed.
    LRESULT CallDefault() { return Default(); }

protected:
    const MessageMap* GetMessageMap() const override;

    void OnLoad() { log.push_back("load"); }
    void OnItem(UINT id) { log.push_back("item " + std::to_string(id)); }
    // Runs a second dialog from inside a command handler, so the host needs an expectation for
    // IDD_PLAIN queued behind the outer one. "inner" is logged only when that dialog has returned.
    void OnNested()
    {
        log.push_back("nested");
        CTestDlg inner(IDD_PLAIN);
        log.push_back("inner " + std::to_string(inner.DoModal()));
    }
    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        log.push_back("syscommand " + std::to_string(nID));
        // The test's own command stops here, with or without the low bits: 0x13 & 0xFFF0 is 0x10.
        // Anything else goes on to the base class, which performs it.
        if ((nID & 0xFFF0) == IDM_TESTBOX)
            return;
        // A nested message must not disturb what Default() processes afterwards.
        SendMessage(WM_PAINT);
        CDialog::OnSysCommand(nID, lParam);
    }
    void OnPaint()
    {
        if (IsIconic()) {
            // The paint DC must exist before the erase message, which carries its handle in
            // wParam.
            CPaintDC dc(this);
            SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
            CRect rect;
            GetClientRect(&rect);
            // The added 1 rounds an odd remainder up, so a spare pixel goes to the left of the
            // icon, and likewise above it in the next line.
            const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
            const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
            dc.DrawIcon(x, y, m_hIcon);
            log.push_back("paint iconic");
        } else {
            log.push_back("paint");
            // Leaves the painting to the default processing; the iconic branch has used up the
            // paint with its own CPaintDC and must not come here.
            CDialog::OnPaint();
        }
    }
    HCURSOR OnQueryDragIcon()
    {
        log.push_back("drag icon");
        return m_hIcon;
    }
    void OnClose()
    {
        log.push_back("close");
        CDialog::OnClose();
    }
    void OnRButtonDown(UINT nFlags, CPoint point)
    {
        log.push_back("rbutton " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," +
                      std::to_string(point.y));
        CDialog::OnRButtonDown(nFlags, point);
    }
};

const MessageMap* CTestDlg::GetMessageMap() const
{
    // The first matching entry wins, and the base's table is searched only after this one. Being
    // static, the table is shared by all CTestDlg objects and built once: changing g_itemSpan
    // after the first message has no effect.
    static const MessageMapEntry entries[] = {
        OnSysCommandEntry<&CTestDlg::OnSysCommand>(),
        OnPaintEntry<&CTestDlg::OnPaint>(),
        OnQueryDragIconEntry<&CTestDlg::OnQueryDragIcon>(),
        OnCommandEntry<&CTestDlg::OnLoad>(ID_LOAD),
        OnCommandEntry<&CTestDlg::OnNested>(ID_NESTED),
        OnCloseEntry<&CTestDlg::OnClose>(),
        OnRButtonDownEntry<&CTestDlg::OnRButtonDown>(),
        OnCommandRangeEntry<&CTestDlg::OnItem>(FIRST_ITEM, FIRST_ITEM + static_cast<UINT>(g_itemSpan)),
        // Never reached: the entry above takes the command first.
        OnCommandEntry<&CTestDlg::OnLoad>(FIRST_ITEM),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

// A derived class's entry wins over its base's; the base's other entries still work.
class CDerivedDlg : public CTestDlg {
protected:
    const MessageMap* GetMessageMap() const override;
    void OnDerivedLoad() { log.push_back("derived load"); }
    // Does not call the base, so IDOK no longer ends the dialog and the run goes on to its
    // scripted result.
    void OnOK() override { log.push_back("ok refused"); }
};

const MessageMap* CDerivedDlg::GetMessageMap() const
{
    static const MessageMapEntry entries[] = {
        OnCommandEntry<&CDerivedDlg::OnDerivedLoad>(ID_LOAD),
    };
    // Chained to CTestDlg's table, not straight to CDialog's; otherwise the item range would be
    // lost to this class.
    static const MessageMap map{CTestDlg::GetMessageMap(), entries};
    return &map;
}

// No table of its own: everything goes to CDialog's and the default processing.
class CPlainDlg : public CDialog {
public:
    CPlainDlg() : CDialog(IDD_PLAIN) {}
};

// Runs `dialog` through the host with `action` and returns DoModal's result; 55 stands for
// "the action did not end it".
INT_PTR RunWith(ScriptedHost& host, CDialog& dialog, int templateId,
                const ScriptedHost::DialogAction& action)
{
    // 55 is the result the host ends with when the action leaves the dialog running; no button or
    // handler here yields it.
    host.ExpectDialog(templateId, action, 55);
    return dialog.DoModal();
}

// ---- [SECTION] routing by the table

TEST_F(Framework, MessagesReachTheirHandlers)
{
    struct Case {
        int line;
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> log;
    };
    // The high word of a WM_COMMAND's wParam tells where it comes from: 0 is a menu, 1 an
    // accelerator, and 5 a control's notification, which must not count as a command. Both ends of
    // the item range belong to it. Mouse coordinates are signed 16-bit halves, so -70000 arrives
    // as -70000 + 65536 = -4464.
    const Case cases[] = {
        {__LINE__, "command", WM_COMMAND, ID_LOAD, 0, {"load"}},
        {__LINE__, "command by accelerator", WM_COMMAND, MAKELPARAM(ID_LOAD, 1), 0, {"load"}},
        {__LINE__, "control notification", WM_COMMAND, MAKELPARAM(ID_LOAD, 5), 0, {}},
        {__LINE__, "range start", WM_COMMAND, FIRST_ITEM, 0, {"item 48000"}},
        {__LINE__, "range middle", WM_COMMAND, FIRST_ITEM + 3, 0, {"item 48003"}},
        {__LINE__, "range end", WM_COMMAND, FIRST_ITEM + 100, 0, {"item 48100"}},
        {__LINE__, "past the range", WM_COMMAND, FIRST_ITEM + 101, 0, {}},
        {__LINE__, "before the range", WM_COMMAND, FIRST_ITEM - 1, 0, {}},
        {__LINE__, "own system command", WM_SYSCOMMAND, IDM_TESTBOX | 0x3, 0, {"syscommand 19"}},
        {__LINE__, "paint", WM_PAINT, 0, 0, {"paint"}},
        {__LINE__, "drag icon", WM_QUERYDRAGICON, 0, 0, {"drag icon"}},
        {__LINE__, "right button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40), {"rbutton 2 30,40"}},
        {__LINE__, "right button left of the client", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(-3, -70000),
         {"rbutton 2 -3,-4464"}},
        {__LINE__, "unmapped message", WM_ERASEBKGND, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        ScriptedHost host;
        // The table is shared but the log is not: a new dialog per row keeps one row's entries out
        // of the next.
        CTestDlg dialog;
        const INT_PTR result = RunWith(host, dialog, IDD_TEST, [&](HWND hwnd) {
            SendMessageA(hwnd, c.message, c.wParam, c.lParam);
        });
        EXPECT_EQ(result, 55);
        EXPECT_EQ(dialog.log, c.log);
        // Also holds for the IDM_TESTBOX row, whose handler returns without passing the command
        // on.
        EXPECT_TRUE(host.systemCommands.empty());
    }
}

TEST_F(Framework, QueryDragIconReturnsTheHandlersCursor)
{
    ScriptedHost host;
    CTestDlg dialog;
    // A made-up handle is enough, since it is only returned and never drawn or destroyed.
    dialog.m_hIcon = reinterpret_cast<HICON>(std::uintptr_t{0x4321});
    LRESULT answer = 0;
    RunWith(host, dialog, IDD_TEST,
            [&](HWND hwnd) { answer = SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0); });
    EXPECT_EQ(answer, 0x4321);
}

TEST_F(Framework, DerivedEntryWinsOverTheBase)
{
    ScriptedHost host;
    CDerivedDlg dialog;
    const INT_PTR result = RunWith(host, dialog, IDD_TEST, [](HWND hwnd) {
        SendCommand(hwnd, ID_LOAD);
        // CDerivedDlg has no entry for the item range, so this one has to be found in CTestDlg's
        // table.
        SendCommand(hwnd, FIRST_ITEM + 7);
        SendCommand(hwnd, IDOK); // CDialog's entry calls the overridden OnOK
    });
    EXPECT_EQ(result, 55);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"derived load", "item 48007", "ok refused"}));
}

// ---- [SECTION] default processing

TEST_F(Framework, UnhandledMessagesGetTheDialogDefaults)
{
    struct Case {
        int line;
        const char* name;
        UINT message;
        WPARAM wParam;
        INT_PTR result;
        std::vector<UINT> hostCommands;
    };
    // A row with 55 means the message left the dialog open. SC_CLOSE is turned into a close and
    // never reaches the host, whereas moving and minimizing are the host's work and must be handed
    // to it.
    const Case cases[] = {
        {__LINE__, "OK", WM_COMMAND, IDOK, IDOK, {}},
        {__LINE__, "Cancel", WM_COMMAND, IDCANCEL, IDCANCEL, {}},
        {__LINE__, "close", WM_CLOSE, 0, IDCANCEL, {}},
        {__LINE__, "SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, IDCANCEL, {}},
        {__LINE__, "SC_CLOSE with the system's low bits", WM_SYSCOMMAND, SC_CLOSE | 0x3, IDCANCEL, {}},
        {__LINE__, "SC_MOVE", WM_SYSCOMMAND, SC_MOVE, 55, {SC_MOVE}},
        {__LINE__, "SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, 55, {SC_MINIMIZE}},
        {__LINE__, "unknown command", WM_COMMAND, 4242, 55, {}},
        {__LINE__, "paint", WM_PAINT, 0, 55, {}},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        ScriptedHost host;
        CPlainDlg dialog;
        const INT_PTR result = RunWith(host, dialog, IDD_PLAIN, [&](HWND hwnd) {
            SendMessageA(hwnd, c.message, c.wParam, 0);
        });
        EXPECT_EQ(result, c.result);
        std::vector<UINT> commands;
        // Each record is a pair; only its command is compared here.
        for (const auto& entry : host.systemCommands)
            commands.push_back(entry.second);
        EXPECT_EQ(commands, c.hostCommands);
    }
}

TEST_F(Framework, DefaultFromInsideAHandler)
{
    {
        // OnClose logs, then CDialog::OnClose() ends the dialog as Cancel.
        ScriptedHost host;
        CTestDlg dialog;
        EXPECT_EQ(RunWith(host, dialog, IDD_TEST, [](HWND hwnd) { SendSysCommand(hwnd, SC_CLOSE); }),
                  IDCANCEL);
        // 61536 is SC_CLOSE. "paint" is the message nested in OnSysCommand, and "close" shows that
        // the default processing sends WM_CLOSE back through the table instead of ending the
        // dialog directly.
        EXPECT_EQ(dialog.log, (std::vector<std::string>{"syscommand 61536", "paint", "close"}));
    }
    {
        // The nested WM_PAINT ran first, yet Default() still processes the SC_MOVE.
        ScriptedHost host;
        CTestDlg dialog;
        EXPECT_EQ(RunWith(host, dialog, IDD_TEST, [](HWND hwnd) { SendSysCommand(hwnd, SC_MOVE | 2); }),
                  55);
        ASSERT_EQ(host.systemCommands.size(), 1u);
        // The handler saw 61458, which is SC_MOVE with the low bit pattern 2; the host gets the
        // command with those bits removed.
        EXPECT_EQ(host.systemCommands[0].second, SC_MOVE);
        EXPECT_EQ(dialog.log, (std::vector<std::string>{"syscommand 61458", "paint"}));
    }
    {
        // Outside any handler there is no current message.
        ScriptedHost host;
        CTestDlg dialog;
        LRESULT outside = -1;
        // The action runs during DoModal but not inside a handler, so Default() has no message to
        // process and must answer 0 without troubling the host.
        RunWith(host, dialog, IDD_TEST, [&](HWND) { outside = dialog.CallDefault(); });
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(host.systemCommands.empty());
    }
}

TEST_F(Framework, CommandsNobodyTakesDoNotReachAMissingApplication)
{
    // The routing below is only worth testing while this executable has no CWinApp: a command no
    // table takes must then stop quietly instead of being passed to a null application.
    ASSERT_EQ(AfxGetApp(), nullptr);
    ASSERT_EQ(AfxGetThread(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    ScriptedHost host;
    CPlainDlg dialog;
    EXPECT_EQ(RunWith(host, dialog, IDD_PLAIN, [](HWND hwnd) { SendCommand(hwnd, 57670); }), 55);
}

// ---- [SECTION] CDialog's life

TEST_F(Framework, DoModalCreatesRunsAndDestroysTheWindow)
{
    ScriptedHost host;
    CTestDlg dialog;
    // Counted before the run and compared at the end, so a leaked window or menu shows up whatever
    // else is alive in the process.
    const std::size_t windows = platform::LiveWindowCount();
    const std::size_t menus = platform::LiveMenuCount();
    HWND seen = nullptr;
    std::string bar;
    host.ExpectDialog(IDD_TEST, [&](HWND hwnd) {
        seen = hwnd;
        EXPECT_EQ(dialog.GetSafeHwnd(), hwnd);
        EXPECT_EQ(platform::WindowStyle(hwnd), DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // Taken as text while the window lives, because the menu itself is gone when it is
        // compared after DoModal.
        bar = DumpMenu(SnapshotMenu(dialog.GetMenu()));
        // Asking with FALSE gives the window a system menu of its own, one more menu that the end
        // of the dialog has to free.
        EXPECT_NE(dialog.GetSystemMenu(FALSE), nullptr);
        // Only marks the dialog as ended. The window is destroyed after the action returns, which
        // is why the next command is still handled.
        SendCommand(hwnd, IDOK);
        SendCommand(hwnd, ID_LOAD); // after the end: still delivered, the window still exists
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.initCount, 1);
    EXPECT_EQ(dialog.log, std::vector<std::string>{"load"});
    EXPECT_EQ(bar, R"(popup "&File" {
  item 32769 "&Load..." none
  separator
  item 1 "E&xit" none
}
)");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].window, seen);
    EXPECT_EQ(host.dialogs[0].result, IDOK);
    EXPECT_EQ(DumpMenu(host.dialogs[0].menuBar), bar);
    // The window, its menu bar and its system menu are gone.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(platform::IsWindow(seen));
    EXPECT_EQ(platform::LiveWindowCount(), windows);
    EXPECT_EQ(platform::LiveMenuCount(), menus);
}

TEST_F(Framework, DialogCanRunAgainAfterItEnded)
{
    ScriptedHost host;
    // With no action the host ends each run with the given result. The second run must neither be
    // refused nor inherit the IDOK of the first.
    host.ExpectDialog(IDD_PLAIN, {}, IDOK).ExpectDialog(IDD_PLAIN, {}, IDCANCEL);
    CPlainDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(Framework, EndDialogInOnInitDialogSkipsTheAction)
{
    ScriptedHost host;
    CTestDlg dialog;
    dialog.endInInit = true;
    bool actionRan = false;
    host.ExpectDialog(IDD_TEST, [&](HWND) { actionRan = true; });
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_FALSE(actionRan);
}

TEST_F(Framework, NestedDialogsRunInOrder)
{
    ScriptedHost host;
    CTestDlg dialog;
    // The inner expectation is used up while the outer action is still running. "inner 2" is
    // IDCANCEL, and the outer dialog still ends with its own result.
    host.ExpectDialog(IDD_TEST, [](HWND hwnd) { SendCommand(hwnd, ID_NESTED); }, IDOK)
        .ExpectDialog(IDD_PLAIN, [](HWND hwnd) { SendCommand(hwnd, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"nested", "inner 2"}));
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[1].templateId, static_cast<int>(IDD_PLAIN));
}

TEST_F(Framework, DoModalRefusesWithoutHostTemplateOrWhileRunning)
{
    const std::size_t windows = platform::LiveWindowCount();
    {
        CTestDlg dialog;
        EXPECT_EQ(dialog.DoModal(), -1); // no host
        // The refusal comes before OnInitDialog, so the object has done nothing it would have to
        // undo.
        EXPECT_EQ(dialog.initCount, 0);
    }
    {
        ScriptedHost host; // a dialog shown here would be unexpected and fail the test
        CTestDlg missing(IDD_MISSING);
        EXPECT_EQ(missing.DoModal(), -1);
        // The missing template is noticed before the host is asked, so no call is recorded.
        EXPECT_TRUE(host.calls.empty());
    }
    {
        ScriptedHost host;
        CTestDlg dialog;
        INT_PTR again = 0;
        // The second DoModal comes from inside the first on the same object. It must answer -1
        // without using up an expectation, and leave the outer run to finish normally.
        host.ExpectDialog(IDD_TEST, [&](HWND) { again = dialog.DoModal(); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(again, -1);
    }
    EXPECT_EQ(platform::LiveWindowCount(), windows);
}

TEST_F(Framework, DestructorIsSafeWhetherOrNotTheDialogRan)
{
    const std::size_t windows = platform::LiveWindowCount();
    { CTestDlg neverRun; }
    HWND leftOver = nullptr;
    {
        CPlainDlg dialog;
        // A window created for the object outside DoModal still goes with it.
        dialog.m_hWnd = platform::CreateWindowRecord(&dialog, WS_POPUP, IDD_PLAIN);
        // Kept aside because the object, and its member with it, is gone when the handle is
        // checked.
        leftOver = dialog.m_hWnd;
        dialog.EndDialog(IDOK); // with no host: nothing to end
    }
    EXPECT_FALSE(platform::IsWindow(leftOver));
    EXPECT_EQ(platform::LiveWindowCount(), windows);
}

TEST_F(Framework, EndDialogOutsideTheModalRunDoesNothing)
{
    ScriptedHost host;
    CPlainDlg dialog;
    // Must leave nothing behind: if this IDOK were remembered, the run below would end with it
    // instead of IDCANCEL.
    dialog.EndDialog(IDOK); // not running: no window to end
    host.ExpectDialog(IDD_PLAIN, {}, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// ---- [SECTION] window helpers of CWnd

TEST_F(Framework, SetIconGoesThroughWmSetIcon)
{
    ScriptedHost host;
    CTestDlg dialog;
    HICON icon = LoadIconA(IDI_TEST);
    ASSERT_NE(icon, nullptr);
    host.ExpectDialog(IDD_TEST, [&](HWND hwnd) {
        EXPECT_EQ(dialog.SetIcon(icon, TRUE), nullptr);
        EXPECT_EQ(dialog.SetIcon(icon, FALSE), nullptr);
        // SetIcon returns the icon it replaces, so clearing the big one gives it back. The small
        // icon is a separate slot and stays set.
        EXPECT_EQ(dialog.SetIcon(nullptr, TRUE), icon);
        EXPECT_EQ(dialog.GetIcon(TRUE), nullptr);
        EXPECT_EQ(dialog.GetIcon(FALSE), icon);
        EXPECT_EQ(platform::WindowIcon(hwnd, ICON_SMALL), icon);
    });
    dialog.DoModal();
    // Three calls of SetIcon; the reads with GetIcon change nothing and are not recorded.
    EXPECT_EQ(host.iconChanges.size(), 3u);
    // The window only borrows the icon: the test loaded it and has to free it, after the dialog is
    // gone.
    DestroyIcon(icon);
}

TEST_F(Framework, IconicPaintDrawsTheIconCentred)
{
    ScriptedHost host;
    host.iconic = true;
    // One odd and one even-sized gap would hide little: 5 and 1 spare pixels both need the
    // handler's rounding up.
    host.clientRect = {0, 0, 37, 33};
    CTestDlg dialog;
    dialog.m_hIcon = LoadIconA(IDI_TEST);
    host.ExpectDialog(IDD_TEST, [](HWND hwnd) { SendMessageA(hwnd, WM_PAINT, 0, 0); });
    dialog.DoModal();
    EXPECT_EQ(dialog.log, std::vector<std::string>{"paint iconic"});
    ASSERT_EQ(host.drawnIcons.size(), 1u);
    EXPECT_EQ(host.drawnIcons[0].x, 3); // (37 - 32 + 1) / 2
    EXPECT_EQ(host.drawnIcons[0].y, 1); // (33 - 32 + 1) / 2
    EXPECT_EQ(host.drawnIcons[0].icon, dialog.m_hIcon);
    DestroyIcon(dialog.m_hIcon);
}

TEST_F(Framework, WindowGeometryThroughCWnd)
{
    ScriptedHost host;
    host.windowRect = {50, 60, 350, 260};
    host.clientOrigin = {53, 100};
    CPlainDlg dialog;
    CRect window;
    // Filled with values the host does not use, so that a call that wrote nothing would be
    // noticed.
    CRect client(1, 1, 1, 1);
    CPoint point(4, 5);
    CRect mapped(0, 0, 10, 10);
    host.ExpectDialog(IDD_PLAIN, [&](HWND) {
        dialog.GetWindowRect(&window);
        dialog.GetClientRect(client);
        // The client origin is added: 4 + 53 = 57 and 5 + 100 = 105. For the rectangle both
        // corners move, so its size of 10 by 10 is kept.
        dialog.ClientToScreen(&point);
        dialog.ClientToScreen(&mapped);
        EXPECT_FALSE(dialog.IsIconic());
    });
    dialog.DoModal();
    EXPECT_EQ(window, CRect(50, 60, 350, 260));
    EXPECT_EQ(window.Width(), 300);
    EXPECT_EQ(client, CRect(host.clientRect));
    EXPECT_EQ(point, CPoint(57, 105));
    EXPECT_EQ(mapped, CRect(53, 100, 63, 110));

    // Without a window nothing is written.
    CRect untouched(1, 2, 3, 4);
    dialog.GetWindowRect(&untouched);
    EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
}

TEST_F(Framework, ClientDcAnswersTheScreensPixelsPerInch)
{
    ScriptedHost host;
    host.deviceCaps[LOGPIXELSY] = 120;
    CPlainDlg dialog;
    int dpi = 0;
    host.ExpectDialog(IDD_PLAIN, [&](HWND) {
        CClientDC dc(&dialog);
        // Inside a lambda a failed ASSERT leaves only the lambda; dpi then stays 0 and the check
        // after DoModal fails as well.
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        dpi = dc.GetDeviceCaps(LOGPIXELSY);
    });
    dialog.DoModal();
    EXPECT_EQ(dpi, 120);
    // 12 * 120 / 72 = 20: the height a 12-point font needs on this screen.
    EXPECT_EQ(-MulDiv(12, dpi, 72), -20);

    // A DC for a dialog without a window has a null handle and answers 0, so a caller computing a
    // font height from it has to allow for 0.
    CClientDC unborn(&dialog); // the dialog has no window now
    EXPECT_EQ(unborn.GetSafeHdc(), nullptr);
    EXPECT_EQ(unborn.GetDeviceCaps(LOGPIXELSY), 0);
    CPaintDC noPaint(&dialog);
    EXPECT_EQ(noPaint.GetSafeHdc(), nullptr);
}

TEST_F(Framework, RightClickPopupCommandArrivesThroughTheTable)
{
    // The program's pattern: a popup tracked from the button handler, freed right after.
    class CPopupDlg : public CTestDlg {
    protected:
        const MessageMap* GetMessageMap() const override
        {
            // The entry is needed although the name is the same: the base's table points at
            // CTestDlg's own handler, which is not virtual. ID_LOAD is still found through the
            // chain.
            static const MessageMapEntry entries[] = {
                OnRButtonDownEntry<&CPopupDlg::OnRButtonDown>(),
            };
            static const MessageMap map{CTestDlg::GetMessageMap(), entries};
            return &map;
        }
        void OnRButtonDown(UINT, CPoint point)
        {
            MenuHandle menu = LoadMenuA(IDR_TEST_MENU);
            CRect rect;
            GetWindowRect(&rect);
            // The popup is the first submenu, not the loaded menu itself. The point is shifted by
            // the window's corner: 5 becomes 105 and 6 becomes 106.
            TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, point.x + rect.left,
                           point.y + rect.top, 0, m_hWnd, nullptr);
            DestroyMenu(menu);
            log.push_back("popup closed");
        }
    };
    ScriptedHost host;
    host.ExpectDialog(IDD_TEST, [](HWND hwnd) { SendRightClick(hwnd, 5, 6); })
        .ExpectPopup(ID_LOAD);
    CPopupDlg dialog;
    dialog.DoModal();
    // "popup closed" comes first: the chosen command is delivered after the button handler has
    // returned, so freeing the menu straight after tracking does not lose it.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"popup closed", "load"}));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].screen.x, 105);
    EXPECT_EQ(host.popups[0].screen.y, 106);
}

// ---- [SECTION] CString and geometry helpers

TEST_F(Framework, CStringLoadsAndCompares)
{
    CString text;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(text.LoadString(101));
    EXPECT_EQ(text, "&About Test...");
    // The ampersand is an ordinary character here and counts towards the 14.
    EXPECT_EQ(text.GetLength(), 14);
    // A failed load empties the string instead of leaving the text loaded before.
    EXPECT_FALSE(text.LoadStringA(4711));
    EXPECT_TRUE(text.IsEmpty());

    const CString a("abc");
    const CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE(a < CString("abd"));
    // A null pointer compares as an empty string rather than being read.
    EXPECT_TRUE(fromNull == static_cast<const char*>(nullptr));
    EXPECT_EQ(a.GetAt(1), 'b');
    // The index equal to the length and a negative one both answer a null character, so no caller
    // reads outside the text.
    EXPECT_EQ(a.GetAt(3), '\0');
    EXPECT_EQ(a.GetAt(-1), '\0');
    EXPECT_STREQ(static_cast<const char*>(a + "!" + a), "abc!abc");
    const std::string s = a; // program code mixes in std::string
    EXPECT_EQ(s, "abc");
    const CString binary(std::string("a\0b", 3));
    // The length comes from the std::string, not from searching for a terminator, which would have
    // stopped at 1.
    EXPECT_EQ(binary.GetLength(), 3);
}

TEST(Geometry, PointsAndRects)
{
    EXPECT_EQ(CPoint(MAKELPARAM(-1, 32767)), CPoint(-1, 32767));
    // Each half is read as a signed 16-bit number: 65535 becomes -1 and 32768 becomes -32768. This
    // matters for points left of or above the client area.
    EXPECT_EQ(CPoint(MAKELPARAM(65535, 32768)), CPoint(-1, -32768));
    const CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x = 10 is
    // inside, x = 110 is outside, which makes the width exactly 100.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    // One side of length 0 is enough to be empty, even with a height of 4.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

} // namespace
