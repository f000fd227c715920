#pragma once
// The Windows tests' view of the real windows and menus, as a person or a screen reader meets
// them, in types of its own: real_windows.cpp is the one test file that includes <windows.h>,
// the tests include our platform layer. Handles are real ones as numbers, 0 for none.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace real {

using Handle = std::uintptr_t;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// ---- [SECTION] driving a running loop

// Runs the steps in turn from inside whatever message loop runs on this thread next: a dialog's,
// a menu's. Each step runs once the loop has nothing else to do: after the messages the step
// before posted have been taken, so a step that posts a key finds, in the next step, the menu
// that key opened, painted.
void RunSteps(std::vector<std::function<void()>> steps);
// Steps that, in the same way, each wait until `ready` holds (a window shows, which a dialog
// does once its loop is idle); after 30 seconds a step runs all the same, so that its checks
// say what is missing.
struct WaitingStep {
    // A step that waits for nothing.
    template <typename Run>
        requires std::is_void_v<std::invoke_result_t<Run&>>
    WaitingStep(Run step) : run(std::move(step)) {}
    WaitingStep(std::function<bool()> until, std::function<void()> step) : ready(std::move(until)), run(std::move(step)) {}

    std::function<bool()> ready; // null: ready at once
    std::function<void()> run;
};
void RunWaitingSteps(std::vector<WaitingStep> steps);

// Input as the window would get it from the keyboard or mouse, posted.
void PostKey(Handle window, unsigned virtualKey);
// The key with Alt held, as WM_SYSKEYDOWN.
void PostAltKey(Handle window, unsigned virtualKey);
// A key the system takes for itself (F10), pressed and released without Alt, as WM_SYSKEYDOWN
// and WM_SYSKEYUP.
void PostSysKey(Handle window, unsigned virtualKey);
// Shift held, or let go, for the keys read from now on (the thread's key state).
void HoldShift(bool held);
void PostSysCommand(Handle window, unsigned command, std::intptr_t lParam = 0);
void PostRightButtonDown(Handle window, int x, int y);
void PostRightButtonUp(Handle window, int x, int y);
void PostClose(Handle window);
// The text typed into the window, each character as the keyboard would give it (WM_CHAR).
void PostText(Handle window, const std::string& text);
// BM_CLICK, sent: the button is pressed as by the mouse.
void Click(Handle button);
// The control's text, in UTF-8, set at once (WM_SETTEXT), as by pasting over what it held.
void SetText(Handle control, const std::string& text);

// ---- [SECTION] windows and controls

struct Control {
    std::string className;
    std::string text;
    int id = 0;
    unsigned style = 0;
    Rect rect; // in the dialog's client coordinates
    Handle handle = 0;
};

std::vector<Control> Controls(Handle dialog);
// The dialog-unit rectangle in the dialog's pixels, by its own font (MapDialogRect).
Rect DialogUnitsToPixels(Handle dialog, Rect units);
// In UTF-8, read with the wide functions; so are menu entries' texts.
std::string WindowText(Handle window);
std::string ClassName(Handle window);
unsigned Style(Handle window);
bool IsVisible(Handle window);
bool IsEnabled(Handle window);
bool IsWindow(Handle window);
Handle Owner(Handle window);
// The window with the keyboard focus on this thread.
Handle Focus();
// Whether this thread is in the system's loop that moves or sizes a window.
bool InMoveOrSize();
// Wine's major version when run under Wine (its ntdll says), 0 on Windows.
int WineMajorVersion();
Rect WindowRect(Handle window);
// The work area (the screen without the task bar) of the monitor the window is on.
Rect WorkArea(Handle window);
Rect ClientRect(Handle window);
// The screen position of a point of the window's client area.
void ClientToScreen(Handle window, int x, int y, int* screenX, int* screenY);
// The dialog's font (WM_GETFONT): its face and its height in pixels (negative: character height).
std::string FontFace(Handle window, int* height = nullptr);
// The icon the window shows (WM_GETICON for ICON_BIG 1 / ICON_SMALL 0), or an SS_ICON static's.
Handle WindowIcon(Handle window, int which);
Handle StaticIcon(Handle control);
// Width and height of an icon's colour picture.
void IconSize(Handle icon, int* width, int* height);
// Width and height of a bitmap.
void BitmapSize(Handle bitmap, int* width, int* height);
// The icon's colour picture, 0xAARRGGBB, top row first; empty when it has none.
std::vector<std::uint32_t> IconPixels(Handle icon);
// The system's icon that a message box of the MB_ICON* flag shows (LoadIcon of IDI_...).
Handle MessageBoxIcon(unsigned mbIconFlag);
// A combo box's entries in order, and the one selected (-1: none).
std::vector<std::string> ComboItems(Handle combo);
int ComboSelection(Handle combo);
bool IsChecked(Handle button);
// The top-level windows of this thread that are shown, of a class ("#32770": dialogs).
std::vector<Handle> ShownWindows(const std::string& className);

// ---- [SECTION] menus

// An entry as GetMenuState, GetMenuStringA, GetSubMenu and GetMenuItemInfoA give it.
struct Entry {
    unsigned state = 0;          // MF_* flags; a popup's entry count taken out
    unsigned id = 0;
    std::string text;
    bool popup = false;
    bool defaultItem = false;
    // The bitmap the menu asks its owner to draw (HBMMENU_CALLBACK with the bitmap as the
    // entry's data): its pixels, 0xAARRGGBB premultiplied, top row first.
    bool drawnBitmap = false;
    int bitmapWidth = 0, bitmapHeight = 0;
    std::vector<std::uint32_t> bitmapPixels;
    std::vector<Entry> children;
};
// Popups below `maxDepth` levels are read without their entries. With an owner, each popup is
// first told to the owner as about to open (WM_INITMENUPOPUP), as the system does before it
// shows one: the menus a person would find opening each in turn.
std::vector<Entry> ReadMenu(Handle menu, int maxDepth = 64, Handle opener = 0);
Handle MenuBar(Handle window);
// The window's system menu as it shows it.
Handle SystemMenu(Handle window);
// The menus of the popup-menu windows now shown (class "#32768"), the most recently opened
// first.
std::vector<Handle> OpenMenus();
// Whether this thread is in a menu loop: a popup open, or the keyboard on a menu bar.
bool InMenuMode();
// Ends any menu loop of the window's, as the system does when a window must stop what it does.
void PostCancelMode(Handle window);
// Where the entry stands on the screen while its menu is shown; the owner of a menu bar, 0 for
// a popup.
Rect MenuItemRect(Handle owner, Handle menu, int position);

// ---- [SECTION] pixels

// What the screen shows in the rectangle, after the windows have painted what they must:
// 0xRRGGBB pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Picture Capture(Rect screen);
// GetSysColor as 0xRRGGBB.
std::uint32_t SystemColor(int index);
// Paints every window of this thread that waits for it, now.
void PaintPending();

// ---- [SECTION] numbers of the platform the tests use
inline constexpr unsigned kVkReturn = 0x0D;
inline constexpr unsigned kVkEscape = 0x1B;
inline constexpr unsigned kVkDown = 0x28;
inline constexpr unsigned kVkUp = 0x26;
inline constexpr unsigned kVkRight = 0x27;
inline constexpr unsigned kVkF4 = 0x73;
inline constexpr unsigned kVkF10 = 0x79;
inline constexpr unsigned kScKeyMenu = 0xF100;
inline constexpr int kColorMenu = 4;
inline constexpr int kColorHighlight = 13;
// The style bits that say which kind of button or static a control is.
inline constexpr unsigned kBsTypeMask = 0x0F;
inline constexpr unsigned kSsTypeMask = 0x1F;
// The controls of the system's dialogs, by their numbers there.
inline constexpr int kTextStatic = -1;      // a message box's text
inline constexpr int kFilterCombo = 0x470;  // the file types; the font dialog's faces
inline constexpr int kFileNameBox = 0x47C;
inline constexpr int kRedEdit = 706, kGreenEdit = 707, kBlueEdit = 708;
inline constexpr int kSizeCombo = 0x472;
inline constexpr int kStrikeOutBox = 0x410;
inline constexpr int kPrinterCombo = 0x473, kSetupPrinterCombo = 0x470;
inline constexpr int kSelectionRadio = 0x421, kPagesRadio = 0x422;
inline constexpr int kFromEdit = 0x480, kToEdit = 0x481, kCopiesEdit = 0x482;

} // namespace real
