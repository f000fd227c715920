#pragma once
// Shared by the Windows tests: the Win32 host installed with the program's resources, a dialog
// that logs what it is sent, and the real menus in the tests' one menu notation.

#include "platform/afx/afx.h"
#include "platform/win32/win32_host.h"
#include "tests/win32/real_windows.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace win32_test {

// The program's menu bar as its resources make it, in the tests' menu notation.
inline const char* const kMenuBar = R"(popup "&Menu" {
  item 32769 "&Load..." none
  item 32772 "&Remove" none
  item 57664 "&About..." none
}
)";
// kMenuBar with a popup "Ostrel" after it holding the entries, given in that notation.
std::string MenuBarWithOstrel(const std::string& entries);

// Installs the host and the program's resources for each test.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    real::Handle Real(const CWnd& wnd) const { return m_host.RealWindow(wnd.m_hWnd); }

    platform::win32::Win32Host m_host;
};

// The Win32 host with the open-file dialog and message boxes answered from a script, for tests
// of what comes before and after them: the open-file dialog takes the queued paths in turn
// (and is cancelled when none is left), every message box is recorded and answered with OK.
class ScriptedDialogsHost : public platform::win32::Win32Host {
public:
    bool FileDialog(platform::FileDialogRequest& request) override;
    int MessageBox(const platform::MessageBoxRequest& request) override;

    std::deque<std::string> paths;
    std::vector<platform::FileDialogRequest> fileDialogs;
    std::vector<platform::MessageBoxRequest> messageBoxes;
};

// Runs the whole program, from AfxWinMain to its end, through the host, with the program's
// resources; the steps run inside its loops.
class ProgramTest : public ::testing::Test {
protected:
    using Steps = std::vector<real::WaitingStep>;
    // The host is the derived fixture's, alive from SetUp to TearDown.
    explicit ProgramTest(platform::win32::Win32Host& host) : m_programHost(host) {}
    void SetUp() override;
    void TearDown() override;

    // The main dialog's real window while it runs.
    real::Handle Main() const;
    HWND MainHwnd() const;
    // Steps that press the keys one after the other in the main dialog.
    Steps Keys(std::vector<unsigned> keys) const;
    // Alt+M, which opens "&Menu" at its first entry, then the keys.
    Steps MenuKeys(std::vector<unsigned> keys) const;
    // Runs the program with the steps and, after them, Alt+F4; its exit code.
    int Run(std::vector<Steps> parts) const;

private:
    platform::win32::Win32Host& m_programHost;
};

// The one shown dialog (class "#32770": a message box, a common dialog, the about box) that
// `which` picks; 0 when there is none, or more than one.
real::Handle OnlyDialog(const std::function<bool(real::Handle dialog)>& which);
// The one dialog shown over the owner.
real::Handle DialogOver(real::Handle owner);
// The control with the id among the controls; a control without handle when there is none.
real::Control ControlWithId(const std::vector<real::Control>& controls, int id);

// A dialog of any template that logs every message the host delivers to it.
class LoggingDialog : public CDialog {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    using CDialog::CDialog;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // The WM_COMMAND ids it was sent, in order.
    std::vector<UINT> Commands() const;
    bool Got(UINT message) const;

    std::vector<Message> log;
    // Runs in OnInitDialog after the framework's own.
    std::function<void(LoggingDialog&)> onInit;
};

// The real menu as the model's menus dump (platform/testing/menu_dump.h), the balls named
// "green", "amber" and "red" when a drawn picture is exactly that ball without its key colour.
std::string RealMenuDump(real::Handle menu);
// The same after each popup of it has been opened, as ReadMenu with its owner reads it.
std::string OpenedMenuDump(real::Handle owner, real::Handle menu);
// The model's menu in the same notation and with the same names.
std::string ModelMenuDump(MenuHandle menu);

} // namespace win32_test
