#pragma once
// The real host: dialog windows, menus, message boxes and common dialogs shown with Qt Widgets.

#include "platform/host.h"

#include <memory>

class QWidget;
class QMenuBar;

namespace platform::qt {

class QtHost final : public platform::Host {
public:
    // Uses the running QApplication, or creates one from argc/argv (argc must outlive the host).
    // Either way the application no longer quits when its last window closes: the modal loops
    // decide when the program ends. When no display can be opened (no desktop session), says so
    // in one line on standard error and ends the process with status 1, where Qt would abort.
    QtHost(int& argc, char** argv);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    INT_PTR RunModal(HWND dialog) override;
    void EndModal(HWND dialog, INT_PTR result) override;

    int MessageBox(const MessageBoxRequest& request) override;
    bool FileDialog(FileDialogRequest& request) override;
    bool ColorDialog(ColorDialogRequest& request) override;
    bool FontDialog(FontDialogRequest& request) override;
    bool PrintDialog(PrintDialogRequest& request) override;

    std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) override;

    void MenuBarChanged(HWND window) override;
    void IconChanged(HWND window) override;
    void MessagePosted() override;
    void SystemCommand(HWND window, UINT command) override;

    RECT WindowRect(HWND window) override;
    RECT ClientRect(HWND window) override;
    POINT ClientOrigin(HWND window) override;
    RECT FocusRect(HWND window) override;
    bool IsIconic(HWND window) override;
    int SystemMetric(int index) override;
    int DeviceCaps(int index) override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override;

    // The top-level widget showing the window while RunModal runs for it; null otherwise.
    QWidget* WindowWidget(HWND window) const;
    // The widget of its client area (below the menu bar); null when the window is not shown.
    QWidget* ClientWidget(HWND window) const;
    // Its menu bar; null when the window is not shown or has no menu.
    QMenuBar* MenuBar(HWND window) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::qt
