#pragma once
// Shared by the Windows tests: the Win32 host installed with the program's resources, a dialog
// that logs what it is sent, and the real menus in the tests' one menu notation.

#include "platform/afx.h"
#include "platform/win32/win32_host.h"
#include "tests/win32/real_windows.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win32_test {

// Installs the host and the program's resources for each test.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    real::Handle Real(const CWnd& wnd) const { return m_host.RealWindow(wnd.m_hWnd); }

    platform::win32::Win32Host m_host;
};

// The Win32 host with the common dialogs and message boxes, which it does not show yet,
// answered from a script: the open-file dialog takes the queued paths in turn (and is
// cancelled when none is left), every message box is recorded and answered with OK.
class ScriptedDialogsHost : public platform::win32::Win32Host {
public:
    bool FileDialog(platform::FileDialogRequest& request) override;
    int MessageBox(const platform::MessageBoxRequest& request) override;

    std::deque<std::string> paths;
    std::vector<platform::FileDialogRequest> fileDialogs;
    std::vector<platform::MessageBoxRequest> messageBoxes;
};

// A folder of its own under the temporary folder, with everything in it removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Writes the bytes as the file `name` in the folder; its full path.
    std::string Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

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
// The model's menu in the same notation and with the same names.
std::string ModelMenuDump(MenuHandle menu);

} // namespace win32_test
