// The window table, message delivery, default processing, geometry and device contexts.

#include "platform/window.h"

#include "platform/handle_table_p.h"
#include "platform/host.h"
#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/out_of_memory_p.h"
#include "platform/window_p.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

using platform::detail::FailureWhenOutOfMemory;
using platform::detail::HandleKind;
using platform::detail::HandleTable;

// A DC holds no drawing state, just whom it belongs to and how it must be released.
struct DeviceContext {
    HWND window = nullptr; // null: the screen
    bool painting = false; // made by BeginPaint, released by EndPaint only
};

// Keeps the handle rather than the record or target, so a window destroyed while the message waits
// is noticed at delivery.
struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct State {
    HandleTable<platform::detail::WindowRecord, HandleKind::Window> windows;
    HandleTable<DeviceContext, HandleKind::DeviceContext> dcs;
    std::deque<PostedMessage> posted;
};

// Never freed: other statics (a window object of the program's) may still go away at exit.
State& state()
{
    // Built on the first call, so it is ready even for a static object elsewhere that creates a
    // window before main.
    static auto* s = new State();
    return *s;
}

// The tables work on integers. These casts only change the type of the token, and the pointer is
// not followed.
std::uintptr_t Bits(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
HWND ToWindow(std::uintptr_t bits) { return reinterpret_cast<HWND>(bits); }
HDC ToDc(std::uintptr_t bits) { return reinterpret_cast<HDC>(bits); }

DeviceContext* FindDc(HDC dc) { return state().dcs.Find(Bits(dc)); }

// A DC answers only while the window it belongs to is alive.
bool DcUsable(const DeviceContext& dc)
{
    return dc.window == nullptr || platform::detail::FindWindowRecord(dc.window) != nullptr;
}

} // namespace

// ---- [SECTION] window records
namespace platform {

namespace detail {
// The pointer leads into the table. Look it up again after running a handler or adding a window,
// since either may move the records.
WindowRecord* FindWindowRecord(HWND window) { return state().windows.Find(Bits(window)); }
} // namespace detail

// The record is filled before it enters the table, so a lookup cannot see it half made. The target
// is kept as a bare pointer and not owned: destroy the record before the target goes away. No
// message is sent on creation.
HWND CreateWindowRecord(MessageTarget* target, DWORD style, int templateId)
{
    detail::WindowRecord record;
    record.target = target;
    record.style = style;
    record.templateId = templateId;
    return FailureWhenOutOfMemory<HWND>(nullptr, [&] { return ToWindow(state().windows.Add(record)); });
}

// An unknown handle is ignored, so a second call does nothing. No WM_DESTROY is sent from here,
// and messages still queued for the window are dropped when DispatchPostedMessages reaches them.
void DestroyWindowRecord(HWND window)
{
    detail::WindowRecord* record = detail::FindWindowRecord(window);
    if (!record)
        return;
    // Copied now because the record is gone after Remove.
    const MenuHandle menuBar = record->menuBar;
    const MenuHandle systemMenu = record->systemMenu;
    state().windows.Remove(Bits(window));
    // Covers painting DCs too, so a later ReleaseDC gives 0 and EndPaint FALSE. Screen DCs hold a
    // null window and stay.
    state().dcs.RemoveIf([window](const DeviceContext& dc) { return dc.window == window; });
    // The menus go after the record, so nothing can reach them through the window meanwhile.
    if (menuBar && IsMenu(menuBar))
        DestroyMenu(menuBar);
    // The program may already have destroyed either menu, hence IsMenu. The comparison keeps a
    // menu serving in both roles from being destroyed twice.
    if (systemMenu && systemMenu != menuBar && IsMenu(systemMenu))
        DestroyMenu(systemMenu);
}

bool IsWindow(HWND window) { return detail::FindWindowRecord(window) != nullptr; }

int WindowTemplateId(HWND window)
{
    const detail::WindowRecord* record = detail::FindWindowRecord(window);
    return record ? record->templateId : 0;
}

// 0 is also a valid style (WS_OVERLAPPED), so use IsWindow to tell a bad handle apart.
DWORD WindowStyle(HWND window)
{
    const detail::WindowRecord* record = detail::FindWindowRecord(window);
    return record ? record->style : 0;
}

HICON WindowIcon(HWND window, WPARAM which)
{
    const detail::WindowRecord* record = detail::FindWindowRecord(window);
    if (!record)
        return nullptr;
    if (which == ICON_BIG)
        return record->bigIcon;
    if (which == ICON_SMALL)
        return record->smallIcon;
    return nullptr;
}

std::size_t LiveWindowCount() { return state().windows.LiveCount(); }

// ---- [SECTION] posted messages
bool DispatchPostedMessages()
{
    bool delivered = false;
    // Pop before delivering: a handler may post more, or run a nested loop that dispatches.
    while (!state().posted.empty()) {
        // A copy, since pop_front ends the life of the queue's own element.
        const PostedMessage m = state().posted.front();
        state().posted.pop_front();
        // A dropped message does not count as delivered, so a queue holding nothing else returns
        // false.
        if (!IsWindow(m.window))
            continue; // its window went away after it was posted
        SendMessageA(m.window, m.message, m.wParam, m.lParam);
        delivered = true;
    }
    return delivered;
}

} // namespace platform

// ---- [SECTION] messages
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const platform::detail::WindowRecord* record = platform::detail::FindWindowRecord(window);
    if (!record)
        return 0;
    // Copied out: the handler may create or destroy windows and move the table.
    platform::MessageTarget* target = record->target;
    // Default processing runs here just for a window without a target. With one, the target's
    // WindowProc has to call DefDlgProcA itself for what it does not handle.
    if (!target)
        return DefDlgProcA(window, message, wParam, lParam);
    return target->WindowProc(message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!platform::IsWindow(window))
        return FALSE;
    const bool queued = FailureWhenOutOfMemory(false, [&] {
        state().posted.push_back({window, message, wParam, lParam});
        return true;
    });
    if (!queued)
        return FALSE;
    // Told after queuing, so the host finds the message when it dispatches. Without a host the
    // message still waits in the queue and the result is TRUE.
    if (platform::Host* host = platform::CurrentHost())
        host->MessagePosted();
    return TRUE;
}

LRESULT DefDlgProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::detail::WindowRecord* record = platform::detail::FindWindowRecord(window);
    if (!record)
        return 0;
    platform::Host* host = platform::CurrentHost();
    switch (message) {
    case WM_CLOSE:
        // A dialog closes as if Cancel had been pressed, so its OnCancel decides.
        SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
        return 0;
    case WM_SYSCOMMAND: {
        // The low four bits belong to the system.
        const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
        switch (command) {
        case SC_CLOSE:
            // Closing passes through the target at every stage: WM_SYSCOMMAND, then WM_CLOSE, then
            // WM_COMMAND with IDCANCEL. A target can stop it at any of them by not calling the
            // default.
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
        case SC_SIZE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_RESTORE:
            if (host)
                host->SystemCommand(window, command);
            break;
        // A program's own system menu entries end here without effect, so the target must handle
        // them before calling the default.
        default:
            break;
        }
        return 0;
    }
    case WM_SETICON: {
        // Points into the record, so it must be read and written before the host is called, which
        // may run code that moves the table.
        HICON* slot = wParam == ICON_BIG     ? &record->bigIcon
                      : wParam == ICON_SMALL ? &record->smallIcon
                                             : nullptr;
        if (!slot)
            return 0;
        // The old icon is handed back, not destroyed; it stays the caller's concern.
        HICON previous = *slot;
        *slot = reinterpret_cast<HICON>(lParam);
        // Called after the store, so a host that asks WindowIcon gets the new icon.
        if (host)
            host->IconChanged(window);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        // WM_PAINT, WM_ICONERASEBKGND, WM_RBUTTONDOWN, WM_QUERYDRAGICON and the rest: nothing
        // to do here, the host paints and tracks the window itself.
        return 0;
    }
}

// ---- [SECTION] geometry
namespace {

// Null for a bad window as well as for a missing host, so the geometry calls need one test for
// both.
platform::Host* HostFor(HWND window)
{
    if (!platform::IsWindow(window))
        return nullptr;
    return platform::CurrentHost();
}

// Moves point by the window's client origin: forward (+1) from client to screen, back (-1).
BOOL MoveByClientOrigin(HWND window, POINT* point, LONG direction)
{
    platform::Host* host = HostFor(window);
    if (!host || !point)
        return FALSE;
    const POINT origin = host->ClientOrigin(window);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}

} // namespace

BOOL GetWindowRect(HWND window, RECT* rect)
{
    platform::Host* host = HostFor(window);
    if (!host || !rect)
        return FALSE;
    *rect = host->WindowRect(window);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    platform::Host* host = HostFor(window);
    if (!host || !rect)
        return FALSE;
    *rect = host->ClientRect(window);
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) { return MoveByClientOrigin(window, point, 1); }
BOOL ScreenToClient(HWND window, POINT* point) { return MoveByClientOrigin(window, point, -1); }

BOOL GetFocusRect(HWND window, RECT* rect)
{
    platform::Host* host = HostFor(window);
    if (!host || !rect)
        return FALSE;
    const RECT focus = host->FocusRect(window);
    if (focus.right <= focus.left || focus.bottom <= focus.top)
        return FALSE;
    *rect = focus;
    return TRUE;
}

BOOL IsIconic(HWND window)
{
    platform::Host* host = HostFor(window);
    return host && host->IsIconic(window) ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    platform::Host* host = platform::CurrentHost();
    return host ? host->SystemMetric(index) : 0;
}

// ---- [SECTION] device contexts and drawing
HDC GetDC(HWND window)
{
    if (window && !platform::IsWindow(window))
        return nullptr;
    // A new DC on each call, which lives until ReleaseDC or, for a window's DC, until the window
    // is destroyed.
    return FailureWhenOutOfMemory<HDC>(nullptr, [&] { return ToDc(state().dcs.Add({window, false})); });
}

int ReleaseDC(HWND window, HDC dc)
{
    const DeviceContext* record = FindDc(dc);
    // A DC from BeginPaint is refused here, leaving it to EndPaint. A screen DC is released with a
    // null window, the same value it was made with.
    if (!record || record->painting || record->window != window)
        return 0;
    state().dcs.Remove(Bits(dc));
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (!platform::IsWindow(window))
        return nullptr;
    paint->hdc = FailureWhenOutOfMemory<HDC>(nullptr, [&] { return ToDc(state().dcs.Add({window, true})); });
    if (!paint->hdc)
        return nullptr;
    // The result is not checked: without a host rcPaint stays all zeros, but the DC is still
    // returned.
    GetClientRect(window, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    const DeviceContext* record = FindDc(paint->hdc);
    if (!record || !record->painting || record->window != window)
        return FALSE;
    // The caller's PAINTSTRUCT keeps the old handle, so a second EndPaint with it finds no live DC
    // and gives FALSE.
    state().dcs.Remove(Bits(paint->hdc));
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const DeviceContext* record = FindDc(dc);
    if (!record || !record->window || !DcUsable(*record) || !platform::ReadIcon(icon))
        return FALSE;
    platform::Host* host = platform::CurrentHost();
    if (!host)
        return FALSE;
    host->DrawIcon(record->window, x, y, icon);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    const DeviceContext* record = FindDc(dc);
    if (!record || !DcUsable(*record))
        return 0;
    // The DC decides whether there is an answer, not which one: the host gets just the index.
    platform::Host* host = platform::CurrentHost();
    return host ? host->DeviceCaps(index) : 0;
}

// ---- [SECTION] arithmetic
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Division truncates toward zero, and the remainder decides the correction. For 10 * 96 / 72,
    // 960 gives 13 remainder 24, and 48 < 72 keeps 13. For -7 * 1 / 2 it is -3 remainder -1, and 2
    // >= 2 moves it to -4.
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Half away from zero: the remainder carries the product's sign, |2r| fits easily.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    // Reached by small divisors, such as 65536 * 65536 / 1. Since -1 can also be a true quotient,
    // the result alone does not prove failure.
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}
