// The tests' reading and driving of real windows: the one test file that includes <windows.h>.

#include "tests/win32/real_windows.h"

#include <windows.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace real {

namespace {

HWND Window(Handle h) { return reinterpret_cast<HWND>(h); }
HMENU Menu(Handle h) { return reinterpret_cast<HMENU>(h); }
template <typename T>
Handle Of(T handle) { return reinterpret_cast<Handle>(handle); }

// The wide functions' texts to and from the tests' UTF-8.
std::string ToUtf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), count, nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf8(const std::string& bytes)
{
    const int length = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, text.data(), count);
    return text;
}

Rect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
// A COLORREF keeps red in its lowest byte, so the parts are taken out and put back in reverse
// order: RGB(10, 20, 30) is 0x1E140A and comes out as 0x0A141E.
std::uint32_t FromColorRef(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A bitmap's pixels as 32-bit 0xAARRGGBB, top row first; empty when they cannot be read.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr)
{
    BITMAP info{};
    // A handle that is no bitmap stops here, before its size is used to allocate anything; width
    // and height then keep the caller's values.
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return {};
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for the top row first; with a positive one GDI would deliver the
    // picture upside down.
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
    // GetDIBits needs some device context to work with; the bitmap itself must not be selected
    // into one during the call.
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Fewer rows than asked for counts as a failure, so a caller gets a whole picture or none.
    if (rows != info.bmHeight)
        return {};
    if (width)
        *width = info.bmWidth;
    if (height)
        *height = info.bmHeight;
    return pixels;
}

// ---- [SECTION] steps
// A step's turn comes with a timer's message, which a message loop hands out only when nothing
// else waits: everything the step before posted has been taken, and what that opened painted.
constexpr char kStepClass[] = "OstrelTestSteps";
constexpr UINT_PTR kStepTimer = 1;

constexpr ULONGLONG kStepPatience = 30000; // milliseconds

// The state of one run, on the heap. The step window owns it through its GWLP_USERDATA slot from
// RunWaitingSteps until the last step has returned in StepProcedure.
struct StepRun {
    std::vector<WaitingStep> steps;
    std::size_t next = 0;
    ULONGLONG waitingSince = 0; // the tick count at the next step's first turn; 0: not yet
};

// Gives one step its turn for each timer message. The step is either put off, when its condition
// does not hold yet, or run, with the next step's timer already set. As the steps may run loops of
// their own, this procedure is entered again from inside step(), and the calls then finish in
// reverse order.
LRESULT CALLBACK StepProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || wParam != kStepTimer)
        return DefWindowProcA(window, message, wParam, lParam);
    // A Windows timer repeats until it is killed. Each turn has to ask for the following one
    // itself, or a step with a loop of its own would be interrupted by turns nobody wanted.
    KillTimer(window, kStepTimer);
    auto* run = reinterpret_cast<StepRun*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The slot is null once the run has been freed, and next stands at the end while the last step
    // runs; in both cases there is nothing left to start.
    if (!run || run->next >= run->steps.size())
        return 0;
    const WaitingStep& waiting = run->steps[run->next];
    const ULONGLONG now = GetTickCount64();
    if (!run->waitingSince)
        run->waitingSince = now;
    // The condition is asked again about every 10 milliseconds, the shortest timer. With
    // waitingSince at 1000, a turn at 30999 still waits and one at 31000 runs the step whatever
    // ready says.
    if (waiting.ready && !waiting.ready() && now - run->waitingSince < kStepPatience) {
        SetTimer(window, kStepTimer, USER_TIMER_MINIMUM, nullptr);
        return 0;
    }
    // Cleared before the step runs, because the next step may have its first turn inside it and
    // must start its own wait from that moment.
    run->waitingSince = 0;
    // The index and the answer to "last" are taken as locals now: during step() a nested turn can
    // move next on, or free the run altogether.
    const std::size_t at = run->next++;
    const bool last = run->next == run->steps.size();
    // Set before the step runs: a step that runs a loop of its own (a dialog, a popup) finds the
    // next step inside it, and the last one frees the run while this one still runs.
    if (!last)
        SetTimer(window, kStepTimer, USER_TIMER_MINIMUM, nullptr);
    // Moved out of the vector so that the closure lives on this stack frame. If the last step
    // finishes inside this one, it deletes the run and the vector with it, and the code being
    // executed must survive that. After step() nothing here touches run unless this was the last
    // step.
    const std::function<void()> step = std::move(run->steps[at].run);
    step();
    if (last) {
        // The slot is emptied before the delete, so a message that arrives while the window is
        // being destroyed finds null and not a freed run.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete run;
        DestroyWindow(window);
    }
    return 0;
}

HWND StepWindow()
{
    // A static local registers the class on the first call and keeps the result; registering the
    // same name again would fail.
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = StepProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kStepClass;
        return RegisterClassExA(&windowClass);
    }();
    if (!registered)
        return nullptr;
    // A child of HWND_MESSAGE is a message-only window: it receives timers but is never shown and
    // is not listed among the top-level windows, so searches such as ShownWindows do not meet it.
    return CreateWindowExA(0, kStepClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
}

} // namespace

// Each function returns void, which picks WaitingStep's one-argument constructor and leaves ready
// null, so these steps run at their first turn. Moving the iterators' elements avoids copying the
// closures.
void RunSteps(std::vector<std::function<void()>> steps)
{
    RunWaitingSteps(std::vector<WaitingStep>(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end())));
}

// Returns at once; nothing runs until the calling thread enters a message loop, because the timer
// belongs to a window of that thread. What the steps capture by reference must therefore live
// until that loop has run them.
void RunWaitingSteps(std::vector<WaitingStep> steps)
{
    // The run and its window are freed by the last step, so without a step they would stay for
    // good.
    if (steps.empty())
        return;
    HWND window = StepWindow();
    if (!window)
        return;
    auto run = std::make_unique<StepRun>();
    run->steps = std::move(steps);
    // Ownership passes to the window here, before the timer is set, so that the first turn already
    // finds the run.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(run.release()));
    SetTimer(window, kStepTimer, USER_TIMER_MINIMUM, nullptr);
}

// Builds the lParam a keyboard would: repeat count 1 in the low word, the scan code from bit 16,
// and for the release bits 30 and 31, meaning it was down and is going up. Escape, scan code 1,
// gives 0x00010001 and then 0xC0010001.
void PostKey(Handle window, unsigned virtualKey)
{
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(Window(window), WM_KEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageA(Window(window), WM_KEYUP, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

// Posts the press alone; no release follows it.
void PostAltKey(Handle window, unsigned virtualKey)
{
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // Bit 29: the Alt key is down.
    PostMessageA(Window(window), WM_SYSKEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | (1u << 29)));
}

void PostSysKey(Handle window, unsigned virtualKey)
{
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(Window(window), WM_SYSKEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageA(Window(window), WM_SYSKEYUP, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

void HoldShift(bool held)
{
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return;
    const BYTE state = held ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
    SetKeyboardState(keys);
}

void PostSysCommand(Handle window, unsigned command, std::intptr_t lParam)
{
    PostMessageA(Window(window), WM_SYSCOMMAND, command, lParam);
}

// The point is in the window's client coordinates, as WM_RBUTTONDOWN carries it, not in screen
// coordinates.
void PostRightButtonDown(Handle window, int x, int y)
{
    PostMessageA(Window(window), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

void PostRightButtonUp(Handle window, int x, int y)
{
    PostMessageA(Window(window), WM_RBUTTONUP, 0, MAKELPARAM(x, y));
}

void PostClose(Handle window) { PostMessageA(Window(window), WM_CLOSE, 0, 0); }

void PostText(Handle window, const std::string& text)
{
    // Through unsigned char, since a plain char may be signed: the byte 0xE9 must arrive as 0xE9
    // and not with its sign spread over the upper bits.
    for (const char c : text)
        PostMessageA(Window(window), WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Click(Handle button) { SendMessageA(Window(button), BM_CLICK, 0, 0); }
void SetText(Handle control, const std::string& text) { SetWindowTextW(Window(control), FromUtf8(text).c_str()); }

// ---- [SECTION] windows and controls

std::string WindowText(Handle window)
{
    const int length = GetWindowTextLengthW(Window(window));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(Window(window), text.data(), length + 1);
    return ToUtf8(text.data(), copied);
}

std::string ClassName(Handle window)
{
    char name[256] = {};
    const int length = GetClassNameA(Window(window), name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

unsigned Style(Handle window) { return static_cast<unsigned>(GetWindowLongA(Window(window), GWL_STYLE)); }
bool IsVisible(Handle window) { return IsWindowVisible(Window(window)) != FALSE; }
bool IsEnabled(Handle window) { return IsWindowEnabled(Window(window)) != FALSE; }
// The leading :: is needed, as a plain IsWindow would name this function, which takes a number and
// no HWND.
bool IsWindow(Handle window) { return window != 0 && ::IsWindow(Window(window)) != FALSE; }
// The owner and not the parent: GW_OWNER gives null for a window that has none, which comes out as
// 0.
Handle Owner(Handle window) { return Of(GetWindow(Window(window), GW_OWNER)); }
Handle Focus() { return Of(GetFocus()); }

bool InMoveOrSize()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(0, &info) && (info.flags & GUI_INMOVESIZE);
}

int WineMajorVersion()
{
    using GetVersion = const char*(__cdecl*)();
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const auto get = ntdll ? reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))) : nullptr;
    return get ? std::atoi(get()) : 0;
}

Rect WindowRect(Handle window)
{
    RECT r{};
    GetWindowRect(Window(window), &r);
    return FromRect(r);
}

Rect WorkArea(Handle window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(Window(window), MONITOR_DEFAULTTONEAREST), &info);
    return FromRect(info.rcWork);
}

Rect ClientRect(Handle window)
{
    RECT r{};
    GetClientRect(Window(window), &r);
    return FromRect(r);
}

void ClientToScreen(Handle window, int x, int y, int* screenX, int* screenY)
{
    POINT point{x, y};
    ::ClientToScreen(Window(window), &point);
    *screenX = point.x;
    *screenY = point.y;
}

// Lists the direct children from the top of the z-order down. Tests compare button captions in
// this order, so it must be kept.
std::vector<Control> Controls(Handle dialog)
{
    std::vector<Control> controls;
    for (HWND child = GetWindow(Window(dialog), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control control;
        control.handle = Of(child);
        control.className = ClassName(control.handle);
        control.text = WindowText(control.handle);
        // Cut to 16 bits with a sign, because a dialog template's -1 can come back as 65535; the
        // cast turns it into -1 again, the value of kTextStatic.
        control.id = static_cast<short>(GetDlgCtrlID(child));
        control.style = Style(control.handle);
        RECT r{};
        GetWindowRect(child, &r);
        // From the screen (null) to the dialog's client area; the rectangle is passed as the two
        // points it consists of.
        MapWindowPoints(nullptr, Window(dialog), reinterpret_cast<POINT*>(&r), 2);
        control.rect = FromRect(r);
        controls.push_back(std::move(control));
    }
    return controls;
}

Rect DialogUnitsToPixels(Handle dialog, Rect units)
{
    RECT r{units.left, units.top, units.right, units.bottom};
    MapDialogRect(Window(dialog), &r);
    return FromRect(r);
}

std::string FontFace(Handle window, int* height)
{
    auto* font = reinterpret_cast<HFONT>(SendMessageA(Window(window), WM_GETFONT, 0, 0));
    LOGFONTA description{};
    // A window that has set no font of its own answers WM_GETFONT with null, and then the name is
    // empty and height keeps its value.
    if (!font || !GetObjectA(font, sizeof description, &description))
        return {};
    if (height)
        *height = description.lfHeight;
    return description.lfFaceName;
}

Handle WindowIcon(Handle window, int which)
{
    return static_cast<Handle>(SendMessageA(Window(window), WM_GETICON, static_cast<WPARAM>(which), 0));
}

Handle StaticIcon(Handle control) { return static_cast<Handle>(SendMessageA(Window(control), STM_GETICON, 0, 0)); }

void BitmapSize(Handle bitmap, int* width, int* height)
{
    BITMAP picture{};
    *width = *height = 0;
    if (GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof picture, &picture)) {
        *width = picture.bmWidth;
        *height = picture.bmHeight;
    }
}

void IconSize(Handle icon, int* width, int* height)
{
    ICONINFO info{};
    *width = *height = 0;
    // GetIconInfo makes new bitmaps that the caller has to delete, hence the clean-up at the end;
    // when it fails there are none, and both sizes stay 0.
    if (!GetIconInfo(reinterpret_cast<HICON>(icon), &info))
        return;
    BITMAP picture{};
    // A black-and-white icon has no colour bitmap, and its mask holds two pictures one above the
    // other. A 32 by 64 mask thus means an icon 32 high.
    if (GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof picture, &picture)) {
        *width = picture.bmWidth;
        *height = info.hbmColor ? picture.bmHeight : picture.bmHeight / 2;
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
}

std::vector<std::uint32_t> IconPixels(Handle icon)
{
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(icon), &info))
        return {};
    std::vector<std::uint32_t> pixels;
    if (info.hbmColor) {
        pixels = BitmapPixels(info.hbmColor);
        DeleteObject(info.hbmColor);
    }
    // The mask is deleted even though its pixels are not read, as it too was created for this
    // call.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return pixels;
}

Handle MessageBoxIcon(unsigned mbIconFlag)
{
    // The icon is a number within these bits and not a flag for each kind, so the other bits go
    // first: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x20 is left. The icons are the system's
    // shared ones; callers compare the handles and must not destroy them.
    switch (mbIconFlag & MB_ICONMASK) {
    case MB_ICONERROR: return Of(LoadIconA(nullptr, IDI_ERROR));
    case MB_ICONQUESTION: return Of(LoadIconA(nullptr, IDI_QUESTION));
    case MB_ICONWARNING: return Of(LoadIconA(nullptr, IDI_WARNING));
    case MB_ICONINFORMATION: return Of(LoadIconA(nullptr, IDI_INFORMATION));
    default: return 0;
    }
}

std::vector<std::string> ComboItems(Handle combo)
{
    std::vector<std::string> items;
    // A window that is no combo box gives an error or 0 here, so the loop does not run and the
    // list is empty.
    const LRESULT count = SendMessageA(Window(combo), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(Window(combo), CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // CB_GETLBTEXTLEN leaves out the terminator and is negative on an error; there is room for
        // at least one byte either way. The length may be too large, so the text is cut at its
        // terminator below.
        std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(Window(combo), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char>::length(text.c_str()));
        items.push_back(std::move(text));
    }
    return items;
}

int ComboSelection(Handle combo) { return static_cast<int>(SendMessageA(Window(combo), CB_GETCURSEL, 0, 0)); }
bool IsChecked(Handle button) { return SendMessageA(Window(button), BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::vector<Handle> ShownWindows(const std::string& className)
{
    struct Search {
        std::string className;
        std::vector<Handle> found;
    } search{className, {}};
    // The callback is a lambda without captures, as a Windows callback must be, and reaches the
    // search through the LPARAM. Returning TRUE keeps the enumeration going to the end.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (IsWindowVisible(window) && ClassName(Of(window)) == s->className)
                s->found.push_back(Of(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// ---- [SECTION] menus

namespace {

void ReadBitmap(HBITMAP bitmap, Entry& entry)
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = BitmapPixels(bitmap, &width, &height);
    // Pixels that cannot be read leave the entry's sizes at 0, though drawnBitmap still says a
    // bitmap was asked for.
    if (pixels.empty())
        return;
    entry.bitmapWidth = width;
    entry.bitmapHeight = height;
    entry.bitmapPixels = std::move(pixels);
}

} // namespace

std::vector<Entry> ReadMenu(Handle handle, int maxDepth, Handle opener)
{
    std::vector<Entry> entries;
    HMENU menu = Menu(handle);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        Entry entry;
        const UINT position = static_cast<UINT>(i);
        HMENU sub = GetSubMenu(menu, i);
        entry.popup = sub != nullptr;
        if (sub && opener && maxDepth > 0)
            SendMessageW(Window(opener), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
        entry.state = GetMenuState(menu, position, MF_BYPOSITION);
        if (entry.popup)
            entry.state &= 0xFF;
        entry.id = GetMenuItemID(menu, i);
        wchar_t text[4096] = {};
        const int length = GetMenuStringW(menu, position, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
        entry.text = ToUtf8(text, length);

        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_BITMAP | MIIM_DATA | MIIM_STATE;
        if (GetMenuItemInfoA(menu, position, TRUE, &item)) {
            entry.defaultItem = (item.fState & MFS_DEFAULT) != 0;
            entry.drawnBitmap = item.hbmpItem == HBMMENU_CALLBACK && item.dwItemData != 0;
            if (entry.drawnBitmap)
                ReadBitmap(reinterpret_cast<HBITMAP>(item.dwItemData), entry);
        }
        if (sub && maxDepth > 0)
            entry.children = ReadMenu(Of(sub), maxDepth - 1, opener);
        entries.push_back(std::move(entry));
    }
    return entries;
}

Handle MenuBar(Handle window) { return Of(GetMenu(Window(window))); }
Handle SystemMenu(Handle window) { return Of(GetSystemMenu(Window(window), FALSE)); }

std::vector<Handle> OpenMenus()
{
    std::vector<Handle> menus;
    // Each search goes on behind the window found last, following the z-order from the top, which
    // is what puts the latest menu first.
    for (HWND popup = FindWindowExA(nullptr, nullptr, "#32768", nullptr); popup;
         popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) {
        if (!IsWindowVisible(popup))
            continue;
        if (const auto menu = static_cast<Handle>(SendMessageA(popup, MN_GETHMENU, 0, 0)))
            menus.push_back(menu);
    }
    return menus;
}

bool InMenuMode()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

void PostCancelMode(Handle window) { PostMessageA(Window(window), WM_CANCELMODE, 0, 0); }

Rect MenuItemRect(Handle owner, Handle menu, int position)
{
    RECT r{};
    GetMenuItemRect(Window(owner), Menu(menu), static_cast<UINT>(position), &r);
    return FromRect(r);
}

// ---- [SECTION] pixels

Picture Capture(Rect area)
{
    PaintPending();
    Picture picture;
    if (area.Width() <= 0 || area.Height() <= 0)
        return picture;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = area.Width();
    format.bmiHeader.biHeight = -area.Height();
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory that bits points to, so the pixels have to be copied out before
    // DeleteObject.
    HBITMAP copy = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy)
        return picture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, area.Width(), area.Height(), screen, area.left, area.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch. As the memory is read directly and not through
    // GDI, the copy must have been carried out first.
    GdiFlush();
    picture.width = area.Width();
    picture.height = area.Height();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    // BI_RGB gives the top byte of a 32-bit pixel no meaning; cleared, a pixel can be compared
    // with SystemColor.
    for (std::uint32_t& p : picture.pixels)
        p &= 0xFFFFFF;
    // A bitmap cannot be deleted while it is selected, so the context gets its old one back first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(copy);
    return picture;
}

std::uint32_t SystemColor(int index) { return FromColorRef(GetSysColor(index)); }

void PaintPending()
{
    MSG message;
    // A WM_PAINT is made anew for as long as a window has an area to paint; PM_REMOVE does not
    // take it away. The loop ends because each window procedure paints and so validates its
    // window.
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&message);
}

} // namespace real
