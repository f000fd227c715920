#pragma once
// The menus that belong to a window: its menu bar, its system menu, and popups tracked for it.
// Bad window or menu handles give the failure result named on the call.

#include "platform/win_types.h"

MenuHandle GetMenu(HWND window);
BOOL SetMenu(HWND window, MenuHandle menu);
// The window's own system menu; created on first use with the standard entries. Null when the
// window has no system menu, or memory ran out making it (the next call tries again).
MenuHandle GetSystemMenu(HWND window, BOOL revert);
// Tells the host that the window's menu bar changed, so it is shown anew.
BOOL DrawMenuBar(HWND window);
// Shows the popup at the screen position until the user chooses or dismisses it. A chosen
// entry goes to `owner` through platform::PostMenuChoice, so it arrives after this call has
// returned. Nonzero when the popup was shown, also when it was dismissed; FALSE when it could
// not be (no host, a bad menu or owner). With TPM_RETURNCMD the chosen entry's command is
// returned instead, as stored in the entry, and nothing is posted; 0 when nothing was chosen.
BOOL TrackPopupMenu(MenuHandle menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

namespace platform {

// Which message a chosen entry becomes: WM_COMMAND from a menu bar or popup, WM_SYSCOMMAND
// from the system menu.
enum class MenuChoice { Command, SysCommand };

// The one place that turns the entry a person chose into its message: posted to `owner` with
// the entry's command as wParam and 0 as lParam, so it arrives once the menu has closed. A
// command message carries the command in 16 bits, so an entry whose command is above 0xFFFF
// posts nothing (it would arrive as another command): such an entry is shown but does nothing.
// True when a message was posted.
bool PostMenuChoice(HWND owner, MenuChoice choice, UINT command);

} // namespace platform
