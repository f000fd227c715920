// The application object and AfxWinMain. This is the one test executable with a global
// application object, as a program has.

#include "platform/afx/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::testing::ScriptedHost;
using platform::testing::SendCommand;

constexpr UINT IDD_MAIN = 102;
constexpr UINT ID_APP_COMMAND = 0x7001;
constexpr UINT ID_HELP = 57670;

class CMainWindowDlg : public CDialog {
public:
    CMainWindowDlg() : CDialog(IDD_MAIN) {}
};

// Tests steer the one global object through `init` and `exitCode` and read the order of the
// framework's calls from `log`. It outlives every test, so whatever a test changes here has to be
// put back by the fixture's SetUp.
class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("OstrelTest") {}

    // What InitInstance does this time; by default nothing but its answer.
    std::function<BOOL()> init = [] { return FALSE; };
    std::vector<std::string> log;
    int exitCode = 0;

    BOOL InitInstance() override
    {
        log.push_back("init");
        return init();
    }
    int ExitInstance() override
    {
        log.push_back("exit");
        return exitCode;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        // Both statics are built on the first call and stay for good, which the returned pointer
        // needs; the map names CWinApp's own table as the one to go on with.
        static const MessageMapEntry entries[] = {
            OnCommandEntry<&CWinApp::OnHelp>(ID_HELP),
            OnCommandEntry<&CTestApp::OnAppCommand>(ID_APP_COMMAND),
        };
        static const MessageMap map{CWinApp::GetMessageMap(), entries};
        return &map;
    }
    void OnAppCommand() { log.push_back("app command"); }
};

CTestApp theApp;

const platform::ResourceSet& Resources()
{
    static const std::array<platform::DialogTemplate, 1> dialogs = [] {
        std::array<platform::DialogTemplate, 1> d;
        d[0].id = IDD_MAIN;
        d[0].caption = "OstrelDemo";
        d[0].style = DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
        return d;
    }();
    static const platform::ResourceSet set{dialogs, {}, {}, {}, {}};
    return set;
}

class Application : public ::testing::Test {
protected:
    // An `init` left by ProgramStartRunsTheMainDialog would hold references to locals of a
    // finished test, so it is replaced before a later AfxWinMain can call it.
    void SetUp() override
    {
        theApp.log.clear();
        theApp.init = [] { return FALSE; };
        theApp.exitCode = 0;
        theApp.m_pMainWnd = nullptr;
    }
    platform::testing::ScopedResources m_resources{Resources()};
};

TEST_F(Application, TheGlobalObjectIsRegistered)
{
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_EQ(AfxGetThread(), &theApp);
    EXPECT_STREQ(theApp.m_pszAppName, "OstrelTest");
    EXPECT_STREQ(AfxGetAppName(), "OstrelTest");
    EXPECT_TRUE(theApp.Enable3dControls());
}

TEST_F(Application, MainWindowIsNoneUntilSet)
{
    EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    EXPECT_EQ(AfxGetThread()->GetMainWnd(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    CMainWindowDlg dialog;
    theApp.m_pMainWnd = &dialog;
    EXPECT_EQ(AfxGetMainWnd(), &dialog);
}

TEST_F(Application, MainWindowIsForgottenWhenItGoes)
{
    {
        // The inner block ends the dialog's life while m_pMainWnd still points at it; the answer
        // afterwards must be null, not the stale address.
        CMainWindowDlg dialog;
        theApp.m_pMainWnd = &dialog;
    }
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(Application, InitInstanceFalseEndsWithoutALoop)
{
    // A code other than 0 shows that AfxWinMain returns what ExitInstance says even when
    // InitInstance answers FALSE.
    theApp.exitCode = 3;
    EXPECT_EQ(AfxWinMain(), 3);
    EXPECT_EQ(theApp.log, (std::vector<std::string>{"init", "exit"}));
}

TEST_F(Application, InitInstanceTrueRunsAndReturnsTheExitCode)
{
    // TRUE asks for the message loop, yet there is no window and nothing to feed it: the run has
    // to come back by itself with ExitInstance's 5.
    theApp.init = [] { return TRUE; };
    theApp.exitCode = 5;
    EXPECT_EQ(AfxWinMain(), 5);
    EXPECT_EQ(theApp.log, (std::vector<std::string>{"init", "exit"}));
}

// The program's start: the dialog is made the main window and run modally from InitInstance.
TEST_F(Application, ProgramStartRunsTheMainDialog)
{
    ScriptedHost host;
    CWnd* mainDuringDialog = nullptr;
    // The action runs inside DoModal, which runs inside InitInstance, so m_pMainWnd is already set
    // when it is read here. The script must be queued before AfxWinMain starts.
    host.ExpectDialog(IDD_MAIN, [&](HWND hwnd) {
            mainDuringDialog = AfxGetMainWnd();
            SendCommand(hwnd, ID_APP_COMMAND); // the dialog does not take it: the app does
            SendCommand(hwnd, ID_HELP);
            AfxMessageBox("hello", MB_ICONINFORMATION);
            SendCommand(hwnd, IDOK);
        })
        .ExpectMessageBox();
    CWnd* dialogAddress = nullptr;
    theApp.init = [&] {
        theApp.Enable3dControls();
        // Local to the lambda: the dialog is destroyed when InitInstance returns, before
        // ExitInstance logs "exit".
        CMainWindowDlg dlg;
        dialogAddress = &dlg;
        theApp.m_pMainWnd = &dlg;
        theApp.log.push_back("result " + std::to_string(dlg.DoModal()));
        return FALSE;
    };
    EXPECT_EQ(AfxWinMain(), 0);
    // The dialog is gone by now; both pointers are only compared, never followed.
    EXPECT_EQ(mainDuringDialog, dialogAddress);
    // "result 1" is IDOK, sent last by the action. The help command leaves no entry, because
    // OnHelp is CWinApp's own and does not log.
    EXPECT_EQ(theApp.log, (std::vector<std::string>{"init", "app command", "result 1", "exit"}));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].caption, "OstrelTest");
    EXPECT_EQ(host.messageBoxes[0].owner, host.dialogs.at(0).window);
    EXPECT_EQ(AfxGetMainWnd(), nullptr); // the dialog went with InitInstance
}

TEST_F(Application, ASecondApplicationObjectIsAProgrammingError)
{
    // In a debug build the second constructor asserts; otherwise the first stays registered.
    EXPECT_DEBUG_DEATH(
        {
            CWinApp second("Second");
            EXPECT_EQ(AfxGetApp(), &theApp);
        },
        "only one application object");
    // Where the death test runs its statement in this process, `second` has been destroyed by now;
    // its end must not unregister the first object either.
    EXPECT_EQ(AfxGetApp(), &theApp);
}

} // namespace
