#pragma once
// The one seam between the framework and whatever shows things to a person. Everything modal
// and everything visible goes through the installed host: the Qt host for the program, a
// scripted host for tests. Texts are handed over exactly as given; nothing is formatted here.

#include "platform/win_types.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0; // MB_ICON* and button bits
};

struct FileDialogRequest {
    HWND owner = nullptr;
    bool open = true;
    std::string defaultExtension;   // without the dot
    std::string initialName;
    DWORD flags = 0;                // OFN_*
    // The program's filter as CFileDialog reads it, in (name, pattern) pairs; a pattern may
    // hold several "*.x;*.y". Empty: no filter.
    std::vector<std::pair<std::string, std::string>> filters;
    DWORD structSize = 0;           // the settings structure's size field
    std::string chosenPath;         // out: the full path when the host returns true
};

struct ColorDialogRequest {
    HWND owner = nullptr;
    COLORREF initial = 0;
    DWORD flags = 0;                // CC_*
    std::array<COLORREF, 16> customColors{};
    COLORREF chosen = 0;            // out
};

struct FontDialogRequest {
    HWND owner = nullptr;
    std::string faceName;
    LONG height = 0;                // logical units; negative: character height
    int pointSize = 0;              // the height converted with the screen's pixels per inch
    LONG weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = 0;
    DWORD flags = 0;                // CF_*
    std::string chosenFace;         // out
    int chosenPointSize = 0;        // out
};

struct PrintDialogRequest {
    HWND owner = nullptr;
    DWORD flags = 0;                // PD_*
    bool setupOnly = false;
    int fromPage = 0, toPage = 0;   // in and out: the page range shown, then the one chosen
    int minPage = 0, maxPage = 0;
    int copies = 1;                 // in and out
    DWORD chosenFlags = 0;          // out: the range chosen: PD_SELECTION, PD_PAGENUMS,
                                    // PD_CURRENTPAGE, or 0 for all pages
};

// Every method is called on the user-interface thread only, by the framework, through
// CurrentHost(). The rules of re-entry, which both hosts (the Qt host and the scripted one)
// keep:
// - Only the modal calls (RunModal, MessageBox, the common dialogs, TrackPopup) run a loop of
//   their own. While one runs, the host may deliver messages to any live window: sent
//   messages for what the person does (commands, clicks, paint), and the posted ones through
//   DispatchPostedMessages. Their handlers may call back into the framework freely, including
//   another modal call, which nests; EndModal may then end this run or an outer one.
// - Every other method returns at once, sends no message and starts no loop; it may read the
//   window and menu model (GetMenu, ReadMenuEntry, WindowIcon...).
// - A window passed in may have no record any more by the time the host looks at it, and a
//   menu may be destroyed while a popup of it is open: both read as empty, never as a fault.
class Host {
public:
    virtual ~Host() = default;

    // ---- [SECTION] modal runs and popups

    // Runs the dialog window modally and returns the result its EndModal gave.
    // 1. Makes the window from the dialog template its record names, with the menu bar and
    //    icons the model holds, then sends it WM_INITDIALOG. A nonzero answer gives the focus
    //    to the first control.
    // 2. Shows it and runs until EndModal is called for it. When the WM_INITDIALOG handler
    //    called EndModal already, it returns at once and the window is never shown.
    // 3. Messages posted to the window and still undelivered when the run ends may be dropped
    //    with it; the scripted host delivers them before it returns.
    // The Qt host returns -1 without showing anything when the window is not a live record,
    // its template is missing, or the window is running already; the scripted host answers a
    // dialog its script does not expect with IDCANCEL and fails the test.
    virtual INT_PTR RunModal(HWND dialog) = 0;
    // Ends the RunModal of that window, which returns once the current handler has returned.
    // The first call of a run decides its result; later ones, and calls for a window that is
    // not running, change nothing (the scripted host also fails the test for the latter).
    virtual void EndModal(HWND dialog, INT_PTR result) = 0;

    // Shows the popup at the screen point until the person chooses an entry or dismisses it.
    // Returns the chosen entry's command as stored, 0 when dismissed, nullopt when the popup
    // could not be shown (a menu that is not live, an unexpected popup in a script). Delivers
    // nothing itself: TrackPopupMenu hands the command to PostMenuChoice.
    virtual std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) = 0;

    // ---- [SECTION] common dialogs and message boxes
    // Each is modal over `owner` (or, without one, over the innermost running dialog). Texts
    // are shown exactly as given. A dialog writes its request's out fields only when it
    // returns true, that is when the person confirmed.

    // The button pressed: IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY or IDIGNORE, as the
    // MB_* button bits offer them. A box closed without a button answers IDCANCEL, or its only
    // button's answer when it has just one (IDOK for a plain box).
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    virtual bool FileDialog(FileDialogRequest& request) = 0;
    virtual bool ColorDialog(ColorDialogRequest& request) = 0;
    virtual bool FontDialog(FontDialogRequest& request) = 0;
    virtual bool PrintDialog(PrintDialogRequest& request) = 0;

    // ---- [SECTION] window system

    // The window's menu bar was set or changed (SetMenu, DrawMenuBar): show it anew if the
    // window is shown. Also called for windows the host does not show; it ignores those.
    virtual void MenuBarChanged(HWND window) = 0;
    // The window's big or small icon changed (WM_SETICON).
    virtual void IconChanged(HWND window) = 0;
    // A message was posted. The host must not deliver it now, inside PostMessageA: it calls
    // DispatchPostedMessages from its loop soon (the scripted host at its script's steps).
    virtual void MessagePosted() = 0;
    // Default processing of the system commands the framework does not handle itself
    // (SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE), called from DefDlgProcA inside
    // the window's handler. Starts what the command asks (a move, minimising) and returns
    // without waiting for it to end.
    virtual void SystemCommand(HWND window, UINT command) = 0;

    // Geometry in pixels, for a window the host shows; a window it does not show answers an
    // empty rectangle, the point (0, 0) and false (the scripted host answers its settings).
    virtual RECT WindowRect(HWND window) = 0;  // screen coordinates, frame included
    virtual RECT ClientRect(HWND window) = 0;  // client coordinates: left and top are 0
    virtual POINT ClientOrigin(HWND window) = 0; // screen position of the client area's corner
    // The rectangle of the window's control that has the keyboard focus, in client coordinates;
    // empty when none of its controls has it.
    virtual RECT FocusRect(HWND window) = 0;
    virtual bool IsIconic(HWND window) = 0;
    // GetSystemMetrics' and GetDeviceCaps' answers (for the screen); 0 for an index the host
    // does not know.
    virtual int SystemMetric(int index) = 0;
    virtual int DeviceCaps(int index) = 0;
    // Draws the (live) icon with its top left corner at the client point. Only while the window
    // handles WM_PAINT does anything show; at other times the Qt host draws nothing.
    virtual void DrawIcon(HWND window, int x, int y, HICON icon) = 0;
};

// The host all framework calls go to; null makes every modal call fail (IDCANCEL, false, 0)
// and every question unanswered. The host must stay alive while it is installed.
void SetHost(Host* host);
Host* CurrentHost();

} // namespace platform
