#pragma once
// The host on the real Windows functions: each dialog is a real modal dialog made from our
// template, centred over its owner (the first on its screen), its menu bar, popups and system
// menu real menus mirrored from the model as each popup opens, the model's pictures real
// bitmaps and icons; message boxes and common dialogs are the system's. Every text goes to the
// wide functions as the program shows it (common/program_text.h).
// Includes nothing of Windows itself.

#include "platform/host.h"

#include <cstdint>
#include <memory>

namespace platform::win32 {

class Win32Host : public platform::Host {
public:
    // Installs nothing: the caller makes it current with SetHost.
    Win32Host();
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    INT_PTR RunModal(HWND dialog) override;
    void EndModal(HWND dialog, INT_PTR result) override;
    std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) override;

    // MessageBoxW and the common dialogs of comdlg32, over the request's owner when it runs,
    // else over the innermost running dialog, each opening centred over it.
    int MessageBox(const MessageBoxRequest& request) override;
    bool FileDialog(FileDialogRequest& request) override;
    bool ColorDialog(ColorDialogRequest& request) override;
    bool FontDialog(FontDialogRequest& request) override;
    bool PrintDialog(PrintDialogRequest& request) override;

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

    // The real window (an HWND as a number) showing `window` while RunModal runs for it; 0
    // otherwise.
    std::uintptr_t RealWindow(HWND window) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::win32
