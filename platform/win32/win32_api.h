#pragma once
// The real Windows functions the Win32 host uses, behind types of their own. Only
// win32_api.cpp includes <windows.h>, and it includes nothing of our platform layer: that layer
// declares Win32-style names of its own (HWND, POINT, TrackPopupMenu...), so no file may see
// both. Handles are the real ones as numbers, None for none. Message, flag and metric numbers
// are the platform's own, passed through unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::win32::api {

enum class Window : std::uintptr_t { None = 0 };
enum class Menu : std::uintptr_t { None = 0 };
enum class Bitmap : std::uintptr_t { None = 0 };
enum class Icon : std::uintptr_t { None = 0 };
enum class Dc : std::uintptr_t { None = 0 };

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// ---- [SECTION] text

// The program's bytes as it shows them (common/program_text.h: valid UTF-8 as such, else
// Windows-1252), in UTF-16 for the system's wide functions and dialog templates.
std::u16string Widen(std::string_view bytes);
// What a wide function gave back, as UTF-8.
std::string Narrow(std::u16string_view wide);

// Menu entries' texts as the program shows them, in the menus' own font; a text wider than the
// limit in pixels is shown shortened with an ellipsis (0: never). Measures only what could be
// too wide.
class MenuTextFitter {
public:
    explicit MenuTextFitter(int limit);
    ~MenuTextFitter();
    MenuTextFitter(const MenuTextFitter&) = delete;
    MenuTextFitter& operator=(const MenuTextFitter&) = delete;
    std::u16string Shown(std::string_view bytes) const;

private:
    int m_limit;
    int m_widestCharacter = 0;
    void* m_measure = nullptr; // the font's measure, of win32_api.cpp's own type

};

// ---- [SECTION] dialogs

// The answer to a message of a running dialog; an unhandled one gets the real default processing.
struct Reply {
    bool handled = false;
    std::intptr_t result = 0;
};

// Gets every message the real dialog receives from WM_INITDIALOG on, except the drawing of
// blended menu bitmaps (SetBlendedBitmap), which is done here.
class DialogSink {
public:
    virtual Reply OnMessage(Window dialog, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

protected:
    ~DialogSink() = default;
};

// Makes a modal dialog from a template in memory (DLGTEMPLATE, in 16-bit words) and runs it
// until EndDialog. Returns EndDialog's value, -1 when the dialog could not be made.
std::intptr_t RunDialog(std::span<const std::uint16_t> dialogTemplate, Window owner, DialogSink& sink);
bool EndDialog(Window dialog, std::intptr_t result);
// The window's child windows in the order they were made: a dialog's, in template order.
std::vector<Window> Children(Window window);
// Shows the icon in an SS_ICON static, which takes the icon's size.
void SetStaticIcon(Window control, Icon icon);

// ---- [SECTION] windows

bool IsIconic(Window window);
// The work area (the screen without the task bar) of the monitor the window is on, or of the
// primary one for None.
Rect WorkArea(Window window);
// Moves the window, keeping its size, to the middle of `over` (of its own work area for None),
// kept within that work area.
void Centre(Window window, Window over);
Rect WindowRect(Window window); // screen coordinates, frame included
Rect ClientRect(Window window); // left and top are 0
// The screen position of the client area's top left corner.
void ClientOrigin(Window window, int& x, int& y);
// The rectangle of the window's child that has the keyboard focus, in the window's client
// coordinates; empty when the focus is on none of its children.
Rect FocusedChildRect(Window window);
std::intptr_t Send(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
bool Post(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
// The window's own default processing, without its dialog procedure.
std::intptr_t DefaultProcessing(Window window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
int SystemMetric(int index);
// GetDeviceCaps of the screen.
int ScreenCaps(int index);
// The dots per inch the window is drawn at: its monitor's from Windows 10 1607 on, as the
// manifest asks, the screen's before.
int WindowDpi(Window window);

// A hidden window that calls onWake(context), from whichever message loop runs, once after
// each Wake. None when it cannot be made.
Window CreateWakeWindow(void (*onWake)(void* context), void* context);
void Wake(Window wakeWindow);
void DestroyWindow(Window window);

// ---- [SECTION] painting, while the window handles WM_PAINT

Dc BeginPaint(Window window);
void EndPaint(Window window, Dc dc);
void DrawIcon(Dc dc, int x, int y, Icon icon);

// ---- [SECTION] menus

Menu CreateMenuBar();
Menu CreatePopup();
// Appends an entry: MF_* flags as the platform reads them; `idOrPopup` is the command or, with
// MF_POPUP, the popup, which the menu then owns.
bool Append(Menu menu, unsigned flags, std::uintptr_t idOrPopup, const std::u16string& text);
bool SetDefaultItem(Menu menu, int position);
// Shows the bitmap, blended by its alpha, where the entry's check mark goes; with a check mark
// the mark shows instead. The bitmap must outlive the menu's showing.
bool SetBlendedBitmap(Menu menu, int position, Bitmap bitmap);
// Marks and bitmaps share one column in the popup, as in a menu of check-mark bitmaps.
bool ShareCheckColumn(Menu popup);
// Chosen entries are then reported as WM_MENUCOMMAND (position and menu) rather than
// WM_COMMAND, whose 16 bits cannot hold every command. For a menu bar and all its popups.
bool NotifyByPosition(Menu menuBar);
// The entry's command as stored, all its bits; (unsigned)-1 for none.
unsigned ItemId(Menu menu, int position);
int ItemCount(Menu menu);
// Takes the entry out; a popup it held stays alive.
bool RemoveAt(Menu menu, int position);
// Destroys the menu alone: popups it holds are taken out first and stay alive.
void DestroyMenuAlone(Menu menu);
// The window's own copy of the standard system menu, made on first use, which it shows from
// then on and destroys with itself; None when the window has no system menu.
Menu SystemMenu(Window window);
// With keepClientSize the window grows by what the bar takes from its client area.
bool SetMenu(Window window, Menu menu, bool keepClientSize);
bool DrawMenuBar(Window window);
// TrackPopupMenu with TPM_RETURNCMD added: the chosen entry's command, 0 when dismissed.
std::uintptr_t TrackPopup(Menu popup, unsigned flags, int x, int y, Window owner);

// ---- [SECTION] message boxes and common dialogs
// Each is modal over `owner` (None: no owner), opens centred over it, and returns once the
// person has answered. Texts go in as the program shows them and come back as UTF-8. Flags
// that would make the real function read what is never given here (hook procedures, dialog
// templates, several files' names) are left out. The settings hold the answer only when the
// function returns true (confirmed); otherwise they are as they were.

// MessageBoxW with the MB_* flags as given, an empty caption as none (the system's "Error"):
// the button's answer, 0 when no box could be shown. The text is shown wrapped at words, a word
// too wide broken, and cut with an ellipsis when still too tall, so that the box stays within
// the owner's work area.
int RunMessageBox(Window owner, const std::string& text, const std::string& caption, unsigned flags);

struct FileSettings {
    bool open = true; // GetOpenFileNameW; false: GetSaveFileNameW
    std::vector<std::pair<std::string, std::string>> filters; // (name, patterns)
    std::string defaultExtension;
    std::string initialName;
    unsigned flags = 0; // OFN_*
};
// The chosen file's full path, in UTF-8, when confirmed.
std::optional<std::string> RunFileDialog(Window owner, const FileSettings& settings);

struct ColorSettings {
    std::uint32_t color = 0; // COLORREF: in, the initial colour (with CC_RGBINIT); out, the chosen
    unsigned flags = 0;      // CC_*
    std::array<std::uint32_t, 16> customColors{}; // in and out
};
bool RunColorDialog(Window owner, ColorSettings& settings);

struct FontSettings {
    std::string face;  // in and out
    int height = 0;    // LOGFONT's: negative, a character height in pixels
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    std::uint32_t color = 0; // COLORREF, with CF_EFFECTS
    unsigned flags = 0;      // CF_*
    int pointSizeTenths = 0; // out
};
bool RunFontDialog(Window owner, FontSettings& settings);

struct PrintSettings {
    unsigned flags = 0; // PD_*; out, the range chosen among them
    int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0; // pages: in; from and to also out
    int copies = 1;     // in and out
};
// PrintDlgA. Nothing it makes for the printer (device context, settings) outlives the call.
bool RunPrintDialog(Window owner, PrintSettings& settings);

// ---- [SECTION] pictures
// From 0xAARRGGBB pixels, top row first. The bitmap is 32-bit with premultiplied alpha.
Bitmap CreateBitmap(int width, int height, std::span<const std::uint32_t> pixels);
Icon CreateIcon(int width, int height, std::span<const std::uint32_t> pixels);
void DeleteBitmap(Bitmap bitmap);
void DestroyIcon(Icon icon);

} // namespace platform::win32::api
