#pragma once
// The window table and Win32-style window, message and drawing functions. A window is a record
// that routes messages to its target (a CWnd of the framework); hosts show it and answer the
// geometry questions. Bad handles give the failure result named on the call, and so does memory
// running out for a new window record, posted message or device context: no exception.

#include "platform/win_types.h"

#include <cstddef>

namespace platform {

// What a window record delivers its messages to.
class MessageTarget {
public:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageTarget() = default;
};

// A new window record for `target`; `templateId` names its dialog template (0 for none).
HWND CreateWindowRecord(MessageTarget* target, DWORD style, int templateId);
// Forgets the record and destroys its menu bar and system menu.
void DestroyWindowRecord(HWND window);
bool IsWindow(HWND window);
int WindowTemplateId(HWND window);
DWORD WindowStyle(HWND window);
// The icon last set by WM_SETICON (ICON_BIG or ICON_SMALL), or null.
HICON WindowIcon(HWND window, WPARAM which);

// How many window records are alive: a test's check that none was left behind.
std::size_t LiveWindowCount();

// Delivers every message posted so far, in order, including those posted meanwhile; returns
// whether any was delivered. Hosts call it from their loop after MessagePosted.
bool DispatchPostedMessages();

} // namespace platform

// Synchronous delivery to the window's target; 0 for a bad handle.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queued delivery, after the current handler has returned; FALSE for a bad handle.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The default processing our windows (all of them dialogs) give a message: WM_CLOSE sends
// WM_COMMAND IDCANCEL; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE and the other standard system
// commands go to the host; WM_SETICON stores the icon, tells the host and returns the
// previous one; everything else does nothing and returns 0. 0 for a bad handle.
LRESULT DefDlgProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry in screen pixels, answered by the host; FALSE and nothing written for a bad handle
// or when no host is installed.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// The rectangle of the dialog's control that has the keyboard focus, in client coordinates (our
// controls are no windows of their own to ask); FALSE, and nothing written, when none has it.
BOOL GetFocusRect(HWND window, RECT* rect);
BOOL IsIconic(HWND window);
int GetSystemMetrics(int index);

// Device contexts belong to a window; drawing goes to the host. GetDC(nullptr) gives a DC of
// the screen, which answers GetDeviceCaps but draws nothing. Null for a bad handle.
HDC GetDC(HWND window);
// 1 when the DC was released, 0 when it is not a live DC of that window.
int ReleaseDC(HWND window, HDC dc);

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;           // the whole client area: this platform repaints it all
};
// A DC for painting the window while it handles WM_PAINT, filled into `paint`; null (and
// `paint` cleared) for a bad handle. EndPaint releases it; FALSE when it is not that window's.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Draws through the host; FALSE for a bad DC or icon, a screen DC, or without a host.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The host's answer for the screen (LOGPIXELSX/Y...); 0 for a bad DC or without a host.
int GetDeviceCaps(HDC dc, int index);
// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0 or the result
// does not fit in 32 bits.
int MulDiv(int a, int b, int c);
