#pragma once
// A Host for tests. A test lists the modal calls it expects, in order, with canned answers; the
// host answers them without a display and records what was shown. An unexpected modal call, a
// call of another kind than the next expected one, or an expectation never used fails the
// running test (a GoogleTest non-fatal failure) and gets a safe answer (IDCANCEL, false, 0).
// Each such failure names the test line that queued the expectation and lists the modal calls
// shown so far.

#include "platform/host.h"
#include "platform/menu.h"
#include "platform/testing/menu_dump.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

// ---- [SECTION] actions a dialog script performs
// WM_COMMAND as a menu choice sends it.
LRESULT SendCommand(HWND window, UINT command);
LRESULT SendSysCommand(HWND window, UINT command);
// WM_RBUTTONDOWN with MK_RBUTTON at the point in client coordinates.
LRESULT SendRightClick(HWND window, int x, int y);
// The entry with `command` chosen from the window's menu bar (nested popups included) as a
// person would choose it: handed to PostMenuChoice as the Qt host hands it, so its message
// (if any) arrives with the next DeliverPosted. False, and a test failure at the caller's line
// that shows the bar, when the bar holds no enabled entry with that command.
bool ChooseFromMenuBar(HWND window, UINT command,
                       std::source_location where = std::source_location::current());

// What the scripted person chooses in a print dialog.
struct PrintChoice {
    DWORD range = PD_ALLPAGES; // PD_SELECTION, PD_PAGENUMS, PD_CURRENTPAGE or PD_ALLPAGES
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
};

// ---- [SECTION] the host
enum class ModalKind { Dialog, MessageBox, FileDialog, ColorDialog, FontDialog, PrintDialog, Popup };
const char* ModalKindName(ModalKind kind);

class ScriptedHost final : public Host {
public:
    // Runs while the dialog is open, after WM_INITDIALOG.
    using DialogAction = std::function<void(HWND dialog)>;

    // Installs itself as the current host; the destructor reports expectations left unused
    // and puts back the host that was current before. `where` is the test's line, for a
    // failure that no expectation can point at.
    explicit ScriptedHost(std::source_location where = std::source_location::current());
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // ---- [SECTION] the script, in the order of the calls
    // Each takes the caller's position (left to its default), so that a failure points at the
    // line of the test that queued the expectation.
    using Where = std::source_location;

    // A dialog of template `templateId`: WM_INITDIALOG, then the action, then the end with
    // `result` unless the dialog has ended already. Posted messages are delivered after
    // WM_INITDIALOG, after the action and before RunModal returns.
    ScriptedHost& ExpectDialog(int templateId, DialogAction action = {}, INT_PTR result = IDOK,
                               Where where = Where::current());
    ScriptedHost& ExpectMessageBox(int answer = IDOK, Where where = Where::current());
    // Confirmed with that full path.
    ScriptedHost& ExpectFileDialog(std::string chosenPath, Where where = Where::current());
    ScriptedHost& ExpectFileDialogCancel(Where where = Where::current());
    // Confirmed with `chosen`, or with the initial colour when none is given.
    ScriptedHost& ExpectColorDialog(bool confirm = true, std::optional<COLORREF> chosen = {},
                                    Where where = Where::current());
    // Confirmed with the initial face and size.
    ScriptedHost& ExpectFontDialog(bool confirm = true, Where where = Where::current());
    // Confirmed with the range, pages and copies the request preselected.
    ScriptedHost& ExpectPrintDialog(bool confirm = true, Where where = Where::current());
    // Confirmed with that choice.
    ScriptedHost& ExpectPrintDialog(PrintChoice choice, Where where = Where::current());
    // Shows the popup and chooses `command` (it must be an enabled entry of the popup), or
    // dismisses it with 0. An unexpected popup is not shown.
    ScriptedHost& ExpectPopup(UINT command, Where where = Where::current());

    // Fails the test for each expectation not used yet and forgets them; true when none was
    // left.
    bool Verify();
    std::size_t PendingExpectations() const { return m_expected.size(); }

    // Delivers the posted messages now, as the host does after each scripted step.
    void DeliverPosted();

    // ---- [SECTION] what was shown, in order
    struct DialogRecord {
        HWND window = nullptr;
        int templateId = 0;
        MenuSnapshot menuBar; // when the dialog was shown
        INT_PTR result = 0;
    };
    struct PopupRecord {
        MenuSnapshot entries;
        UINT flags = 0;
        POINT screen;
        HWND owner = nullptr;
        UINT chosen = 0;
    };
    struct DrawnIcon {
        HWND window = nullptr;
        int x = 0;
        int y = 0;
        HICON icon = nullptr;
    };

    std::vector<ModalKind> calls; // every modal call, expected or not
    std::vector<std::string> shown; // the same calls described: "dialog 102", "message box "x""
    std::vector<DialogRecord> dialogs;
    std::vector<MessageBoxRequest> messageBoxes;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<ColorDialogRequest> colorDialogs;
    std::vector<FontDialogRequest> fontDialogs;
    std::vector<PrintDialogRequest> printDialogs;
    std::vector<PopupRecord> popups;
    std::vector<HWND> menuBarChanges;
    std::vector<HWND> iconChanges;
    std::vector<std::pair<HWND, UINT>> systemCommands;
    std::vector<DrawnIcon> drawnIcons;
    int postedMessages = 0;

    // ---- [SECTION] geometry, the same for every window; change freely
    RECT windowRect{100, 100, 548, 400};
    RECT clientRect{0, 0, 442, 256};
    POINT clientOrigin{103, 141};
    // The focused control's, in client coordinates: the main dialog's OK button at 96 dpi.
    RECT focusRect{354, 11, 429, 34};
    bool iconic = false;
    // Unlisted indexes answer 0.
    std::map<int, int> systemMetrics{{SM_CXSCREEN, 1280}, {SM_CYSCREEN, 1024},
                                     {SM_CYCAPTION, 18},  {SM_CXBORDER, 1},
                                     {SM_CYBORDER, 1},    {SM_CXICON, 32},
                                     {SM_CYICON, 32},     {SM_CYMENU, 19}};
    std::map<int, int> deviceCaps{{LOGPIXELSX, 96}, {LOGPIXELSY, 96}};

    // ---- [SECTION] Host
    INT_PTR RunModal(HWND dialog) override;
    void EndModal(HWND dialog, INT_PTR result) override;
    int MessageBox(const MessageBoxRequest& request) override;
    bool FileDialog(FileDialogRequest& request) override;
    bool ColorDialog(ColorDialogRequest& request) override;
    bool FontDialog(FontDialogRequest& request) override;
    bool PrintDialog(PrintDialogRequest& request) override;
    std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) override;
    void MenuBarChanged(HWND window) override;
    void IconChanged(HWND window) override;
    void MessagePosted() override;
    void SystemCommand(HWND window, UINT command) override;
    RECT WindowRect(HWND window) override;
    RECT ClientRect(HWND window) override;
    POINT ClientOrigin(HWND window) override;
    RECT FocusRect(HWND window) override;
    bool IsIconic(HWND window) override;
    int SystemMetric(int index) override;
    int DeviceCaps(int index) override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override;

private:
    struct Expectation {
        ModalKind kind = ModalKind::Dialog;
        int templateId = 0;
        DialogAction action{};
        INT_PTR result = IDOK; // dialog result, message-box answer
        bool confirm = true;
        std::string path{};
        std::optional<COLORREF> color{};
        std::optional<PrintChoice> print{};
        UINT command = 0;
        std::source_location where{};
    };
    ScriptedHost& Expect(Expectation expectation);
    // "shown so far: ..." for a failure message.
    std::string ShownSoFar() const;

    struct OpenDialog {
        HWND window = nullptr;
        bool ended = false;
        INT_PTR result = 0;
    };

    // The next expectation when it is of `kind` (and, for dialogs, of that template);
    // otherwise a test failure naming `what`, and nothing.
    std::optional<Expectation> Take(ModalKind kind, const std::string& what, int templateId = 0);
    OpenDialog* FindOpen(HWND window);

    Host* m_previous = nullptr;
    std::source_location m_created;
    std::deque<Expectation> m_expected;
    std::optional<std::source_location> m_lastTaken;
    std::vector<OpenDialog> m_open;
};

} // namespace platform::testing
