// The real Windows functions behind win32_api.h. The one file of the host that includes
// <windows.h>; it knows nothing of our platform layer.

#include "platform/win32/win32_api.h"

#include "common/program_text.h"
#include "common/text_fit.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::win32::api {

namespace {

// An api handle and the system's own carry the same bits; the step through an integer as wide as a
// pointer converts between them. Nothing is looked up or counted, so a converted handle is valid
// exactly as long as the object behind it.
HWND Real(Window window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
HMENU Real(Menu menu) { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(menu)); }
HBITMAP Real(Bitmap bitmap) { return reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(bitmap)); }
HICON Real(Icon icon) { return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon)); }
HDC Real(Dc dc) { return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)); }

// The reverse of Real. The caller names the target, as in Wrap<Window>(hwnd), because it cannot be
// deduced from the argument; a null handle becomes the value zero.
template <typename Ours, typename Theirs>
Ours Wrap(Theirs handle) { return static_cast<Ours>(reinterpret_cast<std::uintptr_t>(handle)); }

// The module of the running executable. The wake class is registered and its window created with
// the same instance, which is how the system finds the class again.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// mingw's wchar_t is UTF-16, as char16_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
// The pointer reaches into the string given, so that string must stay alive and unchanged while
// the system reads it. Callers therefore keep the text in a named local across the call.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The system's font for menus or for message boxes, chosen into a DC of its own that measures
// texts in it.
class FontMeasure {
public:
    enum class Of { Menus, MessageBoxes };
    // Every early return leaves m_ready false, and the destructor releases whatever had been made
    // by then. Callers must ask Ready() before they use Metrics() or Width().
    explicit FontMeasure(Of of)
    {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return;
        m_font = CreateFontIndirectW(of == Of::Menus ? &metrics.lfMenuFont : &metrics.lfMessageFont);
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_font || !m_dc)
            return;
        // The DC's former object is kept because it has to be selected back before the font can be
        // deleted.
        m_previous = SelectObject(m_dc, m_font);
        GetTextMetricsW(m_dc, &m_metrics);
        m_ready = true;
    }
    // The order matters: a font cannot be deleted while a DC has it selected, so the old object
    // goes back first, then the DC goes, then the font. Each step checks its own handle, since
    // construction may have stopped halfway.
    ~FontMeasure()
    {
        if (m_dc && m_previous)
            SelectObject(m_dc, m_previous);
        if (m_dc)
            DeleteDC(m_dc);
        if (m_font)
            DeleteObject(m_font);
    }
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    bool Ready() const { return m_ready; }
    const TEXTMETRICW& Metrics() const { return m_metrics; }
    // The length is passed along, so the view need not end in a NUL and can be a part of a longer
    // text, as when a fitting routine tries prefixes. A failed measurement leaves the zeroed size,
    // so the width is 0.
    int Width(std::u16string_view text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HFONT m_font = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    TEXTMETRICW m_metrics{};
    bool m_ready = false;
};

// ---- [SECTION] blended menu bitmaps
// Menus draw the bitmaps of check marks and entries by copying them, key square and all; an
// entry whose bitmap is a callback is drawn here instead, blended by the bitmap's alpha onto
// whatever the menu painted, highlighted or not.

bool IsBlendedEntry(UINT controlType, ULONG_PTR itemData)
{
    // The item data is the bitmap handle that SetBlendedBitmap stored. Owner-drawn controls send
    // the same messages, hence the check for a menu; data that is not a live bitmap is refused
    // too, and the message then goes on to the sink.
    return controlType == ODT_MENU && itemData != 0 &&
           GetObjectType(reinterpret_cast<HGDIOBJ>(itemData)) == OBJ_BITMAP;
}

// Answers WM_MEASUREITEM with the bitmap's own size in pixels. False means the entry is not one of
// ours and the structure was left alone.
bool MeasureBlended(LPARAM lParam)
{
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!measure || !IsBlendedEntry(measure->CtlType, measure->itemData))
        return false;
    BITMAP info{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(measure->itemData), sizeof info, &info);
    measure->itemWidth = static_cast<UINT>(info.bmWidth);
    measure->itemHeight = static_cast<UINT>(info.bmHeight);
    return true;
}

bool DrawBlended(LPARAM lParam)
{
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!draw || !IsBlendedEntry(draw->CtlType, draw->itemData))
        return false;
    auto* bitmap = reinterpret_cast<HBITMAP>(draw->itemData);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const RECT& cell = draw->rcItem;
    // Centred in the cell: with a cell from 4 to 24 and a bitmap 16 wide, x is 4 + (20 - 16) / 2 =
    // 6. A bitmap larger than its cell gets a negative offset and sticks out on both sides.
    const int x = cell.left + (cell.right - cell.left - info.bmWidth) / 2;
    const int y = cell.top + (cell.bottom - cell.top - info.bmHeight) / 2;
    HDC memory = CreateCompatibleDC(draw->hDC);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // A disabled entry's picture is faded, as the menu's own gray text is.
    const BYTE opacity = (draw->itemState & ODS_GRAYED) ? 128 : 255;
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, which is how CreateBitmap
    // stores them. The opacity is applied on top, so at 128 a fully opaque pixel covers about half
    // of what the menu painted.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    AlphaBlend(draw->hDC, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, blend);
    // A bitmap can be selected into only one DC at a time: left in this one, it could not be drawn
    // for the next entry that uses it.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return true;
}

// ---- [SECTION] the dialog procedure

// Messages whose dialog-procedure result is the answer itself, not a handled flag.
bool AnswersDirectly(UINT message)
{
    // For these the system takes the procedure's return value itself and ignores DWLP_MSGRESULT;
    // every other message takes the second way at the end of DialogProcedure.
    switch (message) {
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}

// RunDialog passes the sink's address as the creation parameter, which arrives as the lParam of
// WM_INITDIALOG and is kept in the dialog's DWLP_USER slot. Later messages find the sink there;
// blended menu entries are answered before it is asked.
INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stored before the lookup below, so that the sink already receives WM_INITDIALOG itself.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* sink = reinterpret_cast<DialogSink*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!sink)
        return FALSE; // the messages before WM_INITDIALOG (WM_SETFONT)
    // The answer is in the structure: no result to set, which would cost a trip to the window
    // system for each of a popup's entries as it is measured.
    if ((message == WM_MEASUREITEM && MeasureBlended(lParam)) ||
        (message == WM_DRAWITEM && DrawBlended(lParam)))
        return TRUE;
    const Reply reply = sink->OnMessage(Wrap<Window>(dialog), message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The slot is cleared only after the sink has
    // seen it, so nothing that still reads the slot can find a sink whose dialog is gone.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
    // FALSE lets the dialog manager do its default processing for the message.
    if (!reply.handled)
        return FALSE;
    if (AnswersDirectly(message))
        return reply.result;
    // Set last, right before returning TRUE: while the sink worked, nested messages to the same
    // dialog may have written their own results into this slot.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, reply.result);
    return TRUE;
}

// ---- [SECTION] the wake window

constexpr char kWakeClass[] = "OstrelDemoWake";
// WM_APP begins the range the system leaves to applications, so no system message can be taken for
// a wake.
constexpr UINT kWakeMessage = WM_APP;

// Allocated by CreateWakeWindow and owned by the window once that exists: the window's user data
// points to it, and WM_NCDESTROY deletes it. What `context` points to is not owned and must
// outlive the window.
struct WakeTarget {
    void (*onWake)(void*);
    void* context;
};

LRESULT CALLBACK WakeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // lpCreateParams is the last argument of CreateWindowExA, the WakeTarget. It is stored
        // this early so that every later message can find it; the break leads to DefWindowProcA,
        // whose TRUE lets the creation go on.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case kWakeMessage:
        // Runs on the thread that created the window, when that thread dispatches its messages.
        // One posted message makes one call, so several wakes in a row are not merged here.
        if (auto* target = reinterpret_cast<WakeTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            target->onWake(target->context);
        return 0;
    case WM_NCDESTROY:
        delete reinterpret_cast<WakeTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// ---- [SECTION] text

std::u16string Widen(std::string_view bytes)
{
    const std::string shown = ostrel::ShownAsUtf8(bytes);
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered before it is
    // asked.
    if (shown.empty())
        return {};
    const int length = static_cast<int>(shown.size());
    // The first call only counts the UTF-16 units, the second fills a string of that size. With an
    // explicit length no closing NUL is counted; the string keeps its own. The two bytes of an e
    // with an acute accent give a count of 1.
    const int count = MultiByteToWideChar(CP_UTF8, 0, shown.data(), length, nullptr, 0);
    if (count <= 0)
        return {};
    std::u16string wide(static_cast<std::size_t>(count), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, shown.data(), length, reinterpret_cast<wchar_t*>(wide.data()), count);
    return wide;
}

// The reverse of Widen, with the same two calls: count, then fill. A character outside the basic
// plane, two units here, becomes four bytes. Empty input and a failed conversion both give an
// empty string.
std::string Narrow(std::u16string_view wide)
{
    if (wide.empty())
        return {};
    const auto* text = reinterpret_cast<const wchar_t*>(wide.data());
    const int length = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), count, nullptr, nullptr);
    return bytes;
}

MenuTextFitter::MenuTextFitter(int limit) : m_limit(limit)
{
    // Without a positive limit, or without a font to measure with, m_measure stays null, and Shown
    // then returns every text at full length.
    if (limit <= 0)
        return;
    auto measure = std::make_unique<FontMeasure>(FontMeasure::Of::Menus);
    if (!measure->Ready())
        return;
    m_widestCharacter = measure->Metrics().tmMaxCharWidth;
    // From here on the fitter owns the measure through an untyped pointer, and its destructor must
    // cast back to FontMeasure so that the font and DC are released.
    m_measure = measure.release();
}

MenuTextFitter::~MenuTextFitter() { delete static_cast<FontMeasure*>(m_measure); }

std::u16string MenuTextFitter::Shown(std::string_view bytes) const
{
    std::u16string text = Widen(bytes);
    // An upper bound decides whether to measure: with a widest character of 20 pixels and a limit
    // of 400, 20 units pass as they are and 21 are measured. The width counts as at least 1, since
    // with 0 every text would seem to fit.
    const auto* measure = static_cast<const FontMeasure*>(m_measure);
    // Most entries are too short to be too wide, whatever their letters: those are not measured.
    if (!measure || text.size() * static_cast<std::size_t>(std::max(m_widestCharacter, 1)) <= static_cast<std::size_t>(m_limit))
        return text;
    return ostrel::ShortenToWidth(text, m_limit, [measure](std::u16string_view t) { return measure->Width(t); });
}

// ---- [SECTION] dialogs

std::intptr_t RunDialog(std::span<const std::uint16_t> dialogTemplate, Window owner, DialogSink& sink)
{
    // The same -1 that the system's call returns when it cannot create a dialog, so callers have
    // one value to check.
    if (dialogTemplate.empty())
        return -1;
    // Modal: the call runs its own message loop and returns only when the dialog has ended, with
    // the value given to EndDialog. That is why a plain reference to the sink is enough.
    return DialogBoxIndirectParamA(Instance(), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                   Real(owner), DialogProcedure, reinterpret_cast<LPARAM>(&sink));
}

// The leading :: picks the system's function; without it this would call itself. The dialog is
// only marked to end and goes away after its procedure has returned.
bool EndDialog(Window dialog, std::intptr_t result) { return ::EndDialog(Real(dialog), result) != FALSE; }

// Direct children only, in Z order from the top. The list is a snapshot: windows made or destroyed
// later do not change it.
std::vector<Window> Children(Window window)
{
    std::vector<Window> children;
    for (HWND child = GetWindow(Real(window), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(Wrap<Window>(child));
    return children;
}

void SetStaticIcon(Window control, Icon icon)
{
    SendMessageA(Real(control), STM_SETICON, reinterpret_cast<WPARAM>(Real(icon)), 0);
}

// ---- [SECTION] windows

bool IsIconic(Window window) { return ::IsIconic(Real(window)) != FALSE; }

Rect WorkArea(Window window)
{
    // Without a window the primary monitor is taken, which holds the point 0, 0. A window that
    // lies outside every monitor gets the nearest one, so there is a monitor to ask either way.
    HMONITOR monitor = window == Window::None ? MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                                              : MonitorFromWindow(Real(window), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // When the monitor cannot be queried, the primary monitor's work area stands in.
    if (!GetMonitorInfoW(monitor, &info))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// All positions are screen coordinates, and on a second monitor the work area need not start at 0.
// With a work area from 0 to 1920, an owner from 1700 to 2100 and a window 500 wide, the middle
// gives x = 1650, which is pulled back to 1920 - 500 = 1420.
void Centre(Window window, Window over)
{
    RECT own{};
    if (!GetWindowRect(Real(window), &own))
        return;
    const Rect work = WorkArea(over == Window::None ? window : over);
    Rect around = over == Window::None ? work : WindowRect(over);
    const int width = own.right - own.left, height = own.bottom - own.top;
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    // Its top left corner on the screen even when it is larger than the work area.
    x = std::max(std::min(x, work.right - width), work.left);
    y = std::max(std::min(y, work.bottom - height), work.top);
    // Only the position changes; the zero size is ignored because of SWP_NOSIZE. CentredOverOwner
    // relies on both flags: it calls this while a dialog is being activated, and again for each
    // new size.
    SetWindowPos(Real(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect WindowRect(Window window)
{
    RECT r{};
    if (!GetWindowRect(Real(window), &r))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

// In the window's own client coordinates, so left and top are 0 and right and bottom are the size;
// WindowRect answers in screen coordinates with the frame included.
Rect ClientRect(Window window)
{
    RECT r{};
    if (!GetClientRect(Real(window), &r))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

void ClientOrigin(Window window, int& x, int& y)
{
    POINT origin{0, 0};
    ClientToScreen(Real(window), &origin);
    x = origin.x;
    y = origin.y;
}

// The focus is that of the calling thread only. IsChild accepts any descendant, such as the edit
// field inside a combo box; no focus, or focus on the window itself, gives an empty Rect.
Rect FocusedChildRect(Window window)
{
    const HWND real = Real(window);
    const HWND focus = GetFocus();
    RECT r{};
    if (!focus || focus == real || !IsChild(real, focus) || !GetWindowRect(focus, &r))
        return {};
    // The rectangle is converted as two points, from the screen to the window's client area: with
    // the client area's corner at 100, 50, a child at 120, 80 is reported at 20, 30.
    MapWindowPoints(HWND_DESKTOP, real, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

std::intptr_t Send(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return SendMessageA(Real(window), message, wParam, lParam);
}

// Returns at once, before the message is handled, whereas Send waits for the result. Whatever the
// parameters point to must therefore still exist when the message is dispatched. False means it
// was not queued.
bool Post(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return PostMessageA(Real(window), message, wParam, lParam) != FALSE;
}

std::intptr_t DefaultProcessing(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return DefWindowProcA(Real(window), message, wParam, lParam);
}

int SystemMetric(int index) { return GetSystemMetrics(index); }

int ScreenCaps(int index)
{
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
}

int WindowDpi(Window window)
{
    // Looked up, not imported: Windows 7 to 8.1 have no GetDpiForWindow, and an import they
    // cannot resolve would keep the program from starting there at all.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once, at the first call, and kept for the life of the process, including the null
    // of a system that lacks the function.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    // A zero answer, which an invalid window gives, falls through to the screen's own dots per
    // inch, as do no window and a missing function.
    if (getDpiForWindow && window != Window::None)
        if (const UINT dpi = getDpiForWindow(Real(window)); dpi != 0)
            return static_cast<int>(dpi);
    return ScreenCaps(LOGPIXELSY);
}

Window CreateWakeWindow(void (*onWake)(void* context), void* context)
{
    // A window class can be registered only once per process, so the first call does it and the
    // others reuse the result. A failed registration is remembered too: every later call then
    // returns None.
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WakeProcedure;
        windowClass.hInstance = Instance();
        windowClass.lpszClassName = kWakeClass;
        return RegisterClassExA(&windowClass);
    }();
    if (!registered || !onWake)
        return Window::None;
    auto* target = new WakeTarget{onWake, context};
    // HWND_MESSAGE makes a message-only window: never visible, not enumerated and not sent
    // broadcasts. Its messages go to the calling thread, which must run a message loop for wakes
    // to arrive.
    HWND window = CreateWindowExA(0, kWakeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), target);
    if (!window) {
        delete target;
        return Window::None;
    }
    return Wrap<Window>(window);
}

// Posting does not wait and works from any thread; the callback runs later on the thread that made
// the window.
void Wake(Window wakeWindow) { PostMessageA(Real(wakeWindow), kWakeMessage, 0, 0); }
// Only the thread that created a window can destroy it. For a wake window this also leads to
// WM_NCDESTROY, which frees its WakeTarget.
void DestroyWindow(Window window) { ::DestroyWindow(Real(window)); }

// ---- [SECTION] painting

Dc BeginPaint(Window window)
{
    // Only the DC outlives this call. Each BeginPaint needs its EndPaint with that same DC, which
    // gives the DC back.
    PAINTSTRUCT paint{};
    return Wrap<Dc>(::BeginPaint(Real(window), &paint));
}

void EndPaint(Window window, Dc dc)
{
    // EndPaint reads only the DC of the structure BeginPaint filled.
    PAINTSTRUCT paint{};
    paint.hdc = Real(dc);
    ::EndPaint(Real(window), &paint);
}

// Zero for both sizes without DI_DEFAULTSIZE draws the icon at its actual size, not at the
// system's standard one.
void DrawIcon(Dc dc, int x, int y, Icon icon) { DrawIconEx(Real(dc), x, y, Real(icon), 0, 0, 0, nullptr, DI_NORMAL); }

// ---- [SECTION] menus

Menu CreateMenuBar() { return Wrap<Menu>(::CreateMenu()); }
Menu CreatePopup() { return Wrap<Menu>(::CreatePopupMenu()); }

bool Append(Menu menu, unsigned flags, std::uintptr_t idOrPopup, const std::u16string& text)
{
    // With MF_POPUP in the flags, idOrPopup is the handle of the submenu rather than a command id,
    // and the menu then owns that submenu.
    return AppendMenuW(Real(menu), flags, idOrPopup, (flags & MF_SEPARATOR) ? nullptr : Wide(text)) != FALSE;
}

bool SetDefaultItem(Menu menu, int position)
{
    return SetMenuDefaultItem(Real(menu), static_cast<UINT>(position), TRUE) != FALSE;
}

// HBMMENU_CALLBACK makes the system ask the owner window with WM_MEASUREITEM and WM_DRAWITEM,
// passing the item data back; DialogProcedure answers from it. The entry's item data is thus
// taken, and the bitmap must stay alive as long as the menu may be shown.
bool SetBlendedBitmap(Menu menu, int position, Bitmap bitmap)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_BITMAP | MIIM_DATA;
    item.hbmpItem = HBMMENU_CALLBACK;
    item.dwItemData = static_cast<ULONG_PTR>(bitmap);
    return SetMenuItemInfoA(Real(menu), static_cast<UINT>(position), TRUE, &item) != FALSE;
}

namespace {
// The styles are read first and the new one added, since writing it alone would drop those the
// menu already has.
bool AddMenuStyle(HMENU menu, DWORD style)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    if (!GetMenuInfo(menu, &info))
        return false;
    info.fMask = MIM_STYLE;
    info.dwStyle |= style;
    return SetMenuInfo(menu, &info) != FALSE;
}
} // namespace

bool ShareCheckColumn(Menu popup) { return AddMenuStyle(Real(popup), MNS_CHECKORBMP); }
// Choices then arrive as WM_MENUCOMMAND, with a position and a menu handle, instead of WM_COMMAND
// with an id. The style takes effect only on the top menu, not on a submenu.
bool NotifyByPosition(Menu menuBar) { return AddMenuStyle(Real(menuBar), MNS_NOTIFYBYPOS); }

// An entry that opens a submenu has no id of its own and gives the largest unsigned value.
unsigned ItemId(Menu menu, int position) { return GetMenuItemID(Real(menu), position); }
int ItemCount(Menu menu) { return GetMenuItemCount(Real(menu)); }

bool RemoveAt(Menu menu, int position)
{
    // RemoveMenu takes the entry out but does not destroy a submenu it opened, whose handle stays
    // valid.
    return RemoveMenu(Real(menu), static_cast<UINT>(position), MF_BYPOSITION) != FALSE;
}

// FALSE asks for the window's own copy, which can be changed; TRUE would throw away earlier
// changes and restore the standard menu.
Menu SystemMenu(Window window) { return Wrap<Menu>(GetSystemMenu(Real(window), FALSE)); }

// DestroyMenu also destroys every submenu still attached, so all entries are detached first and
// the popups live on under their own handles.
void DestroyMenuAlone(Menu menu)
{
    HMENU real = Real(menu);
    // From the end, so each removal moves nothing.
    for (int count = GetMenuItemCount(real); count > 0; --count)
        RemoveMenu(real, static_cast<UINT>(count - 1), MF_BYPOSITION);
    ::DestroyMenu(real);
}

bool SetMenu(Window window, Menu menu, bool keepClientSize)
{
    HWND real = Real(window);
    RECT before{};
    GetClientRect(real, &before);
    if (!::SetMenu(real, Real(menu)))
        return false;
    if (keepClientSize) {
        RECT after{}, frame{};
        GetClientRect(real, &after);
        GetWindowRect(real, &frame);
        // The frame grows by what the client area lost. With a client height of 300 that a
        // 20-pixel menu bar cuts to 280, a window 340 high becomes 340 + (300 - 280) = 360. Taking
        // a menu away shrinks the window in the same manner.
        const int width = frame.right - frame.left + (before.right - after.right);
        const int height = frame.bottom - frame.top + (before.bottom - after.bottom);
        SetWindowPos(real, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

bool DrawMenuBar(Window window) { return ::DrawMenuBar(Real(window)) != FALSE; }

std::uintptr_t TrackPopup(Menu popup, unsigned flags, int x, int y, Window owner)
{
    // With TPM_RETURNCMD the result is the chosen entry's id, and 0 when nothing was chosen, so an
    // entry with id 0 cannot be told from a dismissed menu. The cast to unsigned keeps a large id
    // from being sign-extended.
    const BOOL chosen = TrackPopupMenu(Real(popup), flags | TPM_RETURNCMD, x, y, 0, Real(owner), nullptr);
    return static_cast<unsigned>(chosen);
}

// ---- [SECTION] message boxes and common dialogs

namespace {

// How much of its work area a message box's text may take, in fifths: the rest is the box's
// frame, caption, icon, margins and button, whatever the scale. The box wraps words again at a
// width of its own (Wine 8: 259 pixels at 96 dpi, about 47 average characters), which would
// make more lines than counted here: the lines stay shorter than that.
constexpr int kBoxTextWidthFifths = 2;
constexpr int kBoxTextHeightFifths = 3;
constexpr int kBoxLineCharacters = 40;

// The text broken into lines and cut as a box over `owner` must show it.
std::u16string FittedForBox(std::u16string text, Window owner)
{
    const FontMeasure measure(FontMeasure::Of::MessageBoxes);
    if (!measure.Ready())
        return text;
    const Rect work = WorkArea(owner);
    // For a work area of 1920 by 1040 and characters 6 wide and 15 high, the width is the smaller
    // of 768 and 240, so 240; the height allows 624 / 15 = 41 lines, halved to 20.
    const int width = std::min((work.right - work.left) * kBoxTextWidthFifths / 5,
                               kBoxLineCharacters * static_cast<int>(measure.Metrics().tmAveCharWidth));
    const int lineHeight = std::max(1, static_cast<int>(measure.Metrics().tmHeight));
    // The box may break each of these lines once more where its font draws wider than the one
    // it measures with (Wine 10 does): room for twice as many.
    const int lines = (work.bottom - work.top) * kBoxTextHeightFifths / 5 / lineHeight / 2;
    return ostrel::WrapToBox(text, width, lines, [&measure](std::u16string_view t) { return measure.Width(t); });
}

// While a common dialog runs on this thread: the first window it activates, the dialog, is
// moved over its owner's middle, since the system's dialogs open at the screen's corner. Some
// lay themselves out again once shown (the open-file dialog shrinks): until its loop first
// waits for the person (WM_ENTERIDLE to the owner), each new size is centred again.
class CentredOverOwner {
public:
    // Hook procedures get no pointer of their own, so they find the running object through
    // s_current. The outer object is remembered for a dialog opened from within another. If a hook
    // cannot be installed, the dialog still runs, only without that part of the centring.
    explicit CentredOverOwner(Window owner) : m_owner(owner), m_outer(s_current)
    {
        s_current = this;
        m_activation = SetWindowsHookExW(WH_CBT, OnActivation, nullptr, GetCurrentThreadId());
        m_messages = SetWindowsHookExW(WH_CALLWNDPROCRET, OnMessage, nullptr, GetCurrentThreadId());
    }
    ~CentredOverOwner()
    {
        if (m_activation)
            UnhookWindowsHookEx(m_activation);
        if (m_messages)
            UnhookWindowsHookEx(m_messages);
        s_current = m_outer;
    }
    CentredOverOwner(const CentredOverOwner&) = delete;
    CentredOverOwner& operator=(const CentredOverOwner&) = delete;

private:
    static LRESULT CALLBACK OnActivation(int code, WPARAM wParam, LPARAM lParam)
    {
        CentredOverOwner* self = s_current;
        // Only the first window activated after construction is taken as the dialog, and never the
        // owner itself; windows the dialog opens later are left where they are.
        if (code == HCBT_ACTIVATE && self && self->m_dialog == Window::None) {
            const Window activated = Wrap<Window>(reinterpret_cast<HWND>(wParam));
            if (activated != self->m_owner) {
                self->m_dialog = activated;
                Centre(activated, self->m_owner);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        CentredOverOwner* self = s_current;
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // This hook runs after the window has handled the message, so the size that Centre reads
        // is already the new one.
        if (code == HC_ACTION && self && sent && self->m_dialog != Window::None && !self->m_settled) {
            const HWND dialog = Real(self->m_dialog);
            if (sent->message == WM_ENTERIDLE && reinterpret_cast<HWND>(sent->lParam) == dialog) {
                self->m_settled = true;
            } else if (sent->message == WM_WINDOWPOSCHANGED && sent->hwnd == dialog) {
                const auto* position = reinterpret_cast<const WINDOWPOS*>(sent->lParam);
                // Centre itself moves with SWP_NOSIZE, so the message its own move causes is
                // skipped here; otherwise centring would trigger itself again.
                if (position && !(position->flags & SWP_NOSIZE))
                    Centre(self->m_dialog, self->m_owner);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static thread_local CentredOverOwner* s_current;
    Window m_owner;
    CentredOverOwner* m_outer;
    HHOOK m_activation = nullptr;
    HHOOK m_messages = nullptr;
    Window m_dialog = Window::None;
    bool m_settled = false;
};

thread_local CentredOverOwner* CentredOverOwner::s_current = nullptr;

} // namespace

int RunMessageBox(Window owner, const std::string& text, const std::string& caption, unsigned flags)
{
    const std::u16string shown = FittedForBox(Widen(text), owner);
    const std::u16string title = Widen(caption);
    // With no caption given, a null pointer makes the system show its own default title, where an
    // empty string would show none.
    return MessageBoxW(Real(owner), Wide(shown), caption.empty() ? nullptr : Wide(title), flags);
}

namespace {

// Room for the longest path the system takes.
constexpr std::size_t kPathCapacity = 32768;

// Values out of range stop at the ends instead of wrapping: 70000 becomes 65535, where a plain
// cast would give 4464, and -1 becomes 0.
WORD ToWord(int value) { return static_cast<WORD>(std::clamp(value, 0, 0xFFFF)); }

template <typename Char>
void CopyBounded(Char* buffer, std::size_t capacity, std::basic_string_view<Char> text)
{
    // One place is kept for the closing NUL: of 40 characters into a buffer of 32, 31 are copied.
    // The capacity must be at least 1, since 0 - 1 would wrap to a huge count.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = Char{};
}

} // namespace

std::optional<std::string> RunFileDialog(Window owner, const FileSettings& settings)
{
    // Each name and pattern ends in a NUL, the list in one more.
    std::u16string filter;
    for (const auto& [name, patterns] : settings.filters) {
        // One filter named Text with the pattern *.txt becomes Text, NUL, *.txt, NUL, NUL. The
        // system reads pairs until it meets the empty string at the end.
        filter.append(Widen(name)).push_back(u'\0');
        filter.append(Widen(patterns)).push_back(u'\0');
    }
    filter.push_back(u'\0');
    // The buffer serves both ways: it goes in with the suggested name and comes back with the
    // chosen path. A suggestion too long for it is cut.
    std::vector<char16_t> file(kPathCapacity, u'\0');
    CopyBounded<char16_t>(file.data(), file.size(), Widen(settings.initialName));
    const std::u16string defaultExtension = Widen(settings.defaultExtension);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Real(owner);
    ofn.lpstrFilter = settings.filters.empty() ? nullptr : Wide(filter);
    ofn.lpstrFile = reinterpret_cast<wchar_t*>(file.data());
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : Wide(defaultExtension);
    // Several files would come back as a folder and names: the answer is one path.
    ofn.Flags = settings.flags & ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                                                       OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT);
    // Must exist before the dialog opens and until it closes, since its hooks do the centring.
    const CentredOverOwner centred(owner);
    const BOOL chosen = settings.open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    // Cancelling and a failure to open the dialog look alike here: both give no path.
    if (!chosen)
        return std::nullopt;
    return Narrow(std::u16string_view(file.data()));
}

bool RunColorDialog(Window owner, ColorSettings& settings)
{
    // The dialog writes its custom colours into this copy, so a cancelled dialog leaves the
    // caller's colours as they were.
    std::array<COLORREF, 16> custom{};
    std::copy(settings.customColors.begin(), settings.customColors.end(), custom.begin());
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = Real(owner);
    cc.rgbResult = settings.color;
    cc.lpCustColors = custom.data();
    cc.Flags = settings.flags & ~static_cast<DWORD>(CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE);
    const CentredOverOwner centred(owner);
    if (!ChooseColorA(&cc))
        return false;
    settings.color = cc.rgbResult;
    std::copy(custom.begin(), custom.end(), settings.customColors.begin());
    return true;
}

bool RunFontDialog(Window owner, FontSettings& settings)
{
    LOGFONTW font{};
    font.lfHeight = settings.height;
    font.lfWeight = settings.weight;
    font.lfItalic = settings.italic;
    font.lfUnderline = settings.underline;
    font.lfStrikeOut = settings.strikeOut;
    const std::u16string face = Widen(settings.face);
    // The face name field holds 32 units with the NUL, so a longer name is cut to 31.
    CopyBounded<char16_t>(reinterpret_cast<char16_t*>(font.lfFaceName), LF_FACESIZE, face);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = Real(owner);
    cf.lpLogFont = &font;
    cf.Flags = settings.flags & ~static_cast<DWORD>(CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE);
    cf.rgbColors = settings.color;
    const CentredOverOwner centred(owner);
    if (!ChooseFontW(&cf))
        return false;
    settings.face = Narrow(reinterpret_cast<const char16_t*>(font.lfFaceName));
    settings.height = font.lfHeight;
    // The dialog reports tenths of a point: 12 points come back as 120.
    settings.pointSizeTenths = cf.iPointSize;
    return true;
}

bool RunPrintDialog(Window owner, PrintSettings& settings)
{
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = Real(owner);
    pd.Flags = settings.flags & ~static_cast<DWORD>(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE |
                                                    PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE |
                                                    PD_ENABLESETUPTEMPLATEHANDLE);
    pd.nFromPage = ToWord(settings.fromPage);
    pd.nToPage = ToWord(settings.toPage);
    pd.nMinPage = ToWord(settings.minPage);
    pd.nMaxPage = ToWord(settings.maxPage);
    pd.nCopies = ToWord(settings.copies);
    bool chosen = false;
    {
        const CentredOverOwner centred(owner);
        chosen = PrintDlgA(&pd) != FALSE;
    }
    int copies = pd.nCopies;
    // With the copies kept by the printer's settings, the count the person chose is there.
    if (chosen && (pd.Flags & PD_USEDEVMODECOPIES) && pd.hDevMode) {
        // The settings are in movable global memory and can be read only while locked. dmFields
        // tells whether the driver's copy count is valid; otherwise the dialog's own count stands.
        if (const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode))) {
            if (mode->dmFields & DM_COPIES)
                copies = mode->dmCopies;
            GlobalUnlock(pd.hDevMode);
        }
    }
    // What the dialog allocated belongs to the caller, even when it was cancelled, so it is
    // released before the early return below. The copy count has to be read before this point.
    if (pd.hDC)
        DeleteDC(pd.hDC);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    if (!chosen)
        return false;
    settings.flags = pd.Flags;
    settings.fromPage = pd.nFromPage;
    settings.toPage = pd.nToPage;
    settings.copies = copies;
    return true;
}

// ---- [SECTION] pictures

namespace {

// The pixel memory belongs to the bitmap and goes away with it. At 32 bits a pixel the rows need
// no padding, so the pixel at x, y has index y * width + x and callers can fill the whole image in
// one run.
HBITMAP CreateDib(int width, int height, std::uint32_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

// The product is computed in size_t so that large sizes do not overflow an int. Surplus pixels are
// accepted and ignored.
bool Fits(int width, int height, std::span<const std::uint32_t> pixels)
{
    return width > 0 && height > 0 &&
           pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

Bitmap CreateBitmap(int width, int height, std::span<const std::uint32_t> pixels)
{
    if (!Fits(width, height, pixels))
        return Bitmap::None;
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDib(width, height, &bits);
    if (!bitmap)
        return Bitmap::None;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        // Multiplies a colour by its alpha, as DrawBlended needs it; adding 127 rounds to the
        // nearest value. For 0x80FF0000 the alpha is 128 and red becomes (255 * 128 + 127) / 255 =
        // 128, so 0x80800000 is stored.
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        bits[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
    }
    GdiFlush();
    return Wrap<Bitmap>(bitmap);
}

Icon CreateIcon(int width, int height, std::span<const std::uint32_t> pixels)
{
    if (!Fits(width, height, pixels))
        return Icon::None;
    std::uint32_t* bits = nullptr;
    HBITMAP colour = CreateDib(width, height, &bits);
    if (!colour)
        return Icon::None;
    // Copied unchanged, unlike in CreateBitmap: an icon's colours are not multiplied by their
    // alpha beforehand.
    std::memcpy(bits, pixels.data(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    GdiFlush();
    // The mask matters only where the alpha is not used; an all-opaque one does then.
    const std::vector<BYTE> opaque(static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
    // Mask rows are padded to 16 bits: a width of 20 takes (20 + 15) / 16 * 2 = 4 bytes, so 32
    // rows need 128. The leading :: picks the system's function over the one above.
    HBITMAP mask = ::CreateBitmap(width, height, 1, 1, opaque.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    // The system copies both bitmaps into the icon, so they are deleted right after, whether or
    // not it succeeded.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return Wrap<Icon>(icon);
}

// The bitmap must no longer be selected into a DC or used by a menu entry, since SetBlendedBitmap
// stores only its handle.
void DeleteBitmap(Bitmap bitmap) { DeleteObject(Real(bitmap)); }
void DestroyIcon(Icon icon) { ::DestroyIcon(Real(icon)); }

} // namespace platform::win32::api
