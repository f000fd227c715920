#pragma once
// Private to the window table (window.cpp) and the window-menu functions (window_menu.cpp):
// the record behind an HWND. Not for use outside the platform layer.

#include "platform/window.h"

namespace platform::detail {

struct WindowRecord {
    MessageTarget* target = nullptr;
    DWORD style = 0;
    int templateId = 0;
    MenuHandle menuBar = nullptr;    // owned unless SetMenu replaced it
    MenuHandle systemMenu = nullptr; // owned; made on first GetSystemMenu
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

// The live record behind `window`, or null for a null, destroyed or made-up handle. The
// pointer stays valid until the next window record is created or destroyed.
WindowRecord* FindWindowRecord(HWND window);

} // namespace platform::detail
