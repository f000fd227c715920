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
    int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0;
    int copies = 1;
    DWORD chosenFlags = 0;          // out: the range the user chose (PD_SELECTION, PD_PAGENUMS)
};

class Host {
public:
    virtual ~Host() = default;

    // Shows the dialog window (its record names its template) and runs until EndModal is
    // called for it; returns the value given to EndModal. The host sends WM_INITDIALOG once
    // the window's controls and menu bar exist.
    virtual INT_PTR RunModal(HWND dialog) = 0;
    virtual void EndModal(HWND dialog, INT_PTR result) = 0;

    virtual int MessageBox(const MessageBoxRequest& request) = 0; // IDOK when closed
    virtual bool FileDialog(FileDialogRequest& request) = 0;      // true when confirmed
    virtual bool ColorDialog(ColorDialogRequest& request) = 0;
    virtual bool FontDialog(FontDialogRequest& request) = 0;
    virtual bool PrintDialog(PrintDialogRequest& request) = 0;

    // Shows the popup at the screen point until the user chooses or dismisses; returns the
    // chosen command, 0 when dismissed, nullopt when it could not be shown. The framework posts
    // the command to the owner afterwards.
    virtual std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) = 0;

    virtual void MenuBarChanged(HWND window) = 0;
    virtual void IconChanged(HWND window) = 0;
    // A message was posted; the host calls DispatchPostedMessages from its loop soon.
    virtual void MessagePosted() = 0;
    // Default processing of the system commands the framework does not handle itself
    // (SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE).
    virtual void SystemCommand(HWND window, UINT command) = 0;

    virtual RECT WindowRect(HWND window) = 0;  // screen coordinates, frame included
    virtual RECT ClientRect(HWND window) = 0;  // client coordinates: left and top are 0
    virtual POINT ClientOrigin(HWND window) = 0; // screen position of the client area's corner
    virtual bool IsIconic(HWND window) = 0;
    virtual int SystemMetric(int index) = 0;
    virtual int DeviceCaps(int index) = 0;
    // Draws while the window handles WM_PAINT (or through a client DC).
    virtual void DrawIcon(HWND window, int x, int y, HICON icon) = 0;
};

// The host all framework calls go to; null makes every modal call fail (IDCANCEL, false, 0).
void SetHost(Host* host);
Host* CurrentHost();

} // namespace platform
