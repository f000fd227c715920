#pragma once
// The menus that belong to a window: its menu bar, its system menu, and popups tracked for it.
// Bad window or menu handles give the failure result named on the call.

#include "platform/win_types.h"

MenuHandle GetMenu(HWND window);
BOOL SetMenu(HWND window, MenuHandle menu);
// The window's own system menu; created on first use with the standard entries.
MenuHandle GetSystemMenu(HWND window, BOOL revert);
// Tells the host that the window's menu bar changed, so it is shown anew.
BOOL DrawMenuBar(HWND window);
// Shows the popup at the screen position until the user chooses or dismisses it. A chosen
// entry's command is posted to `owner` as WM_COMMAND and arrives after this call has returned;
// with TPM_RETURNCMD it is returned instead. FALSE / 0 when nothing was chosen.
BOOL TrackPopupMenu(MenuHandle menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
