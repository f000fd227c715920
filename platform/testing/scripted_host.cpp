/*
 * Stands in for a real host in tests, answering modal calls from a queue of expectations instead
 * of opening windows. A test queues them in the order it foresees the calls; each modal call
 * records its request, and Take compares it with the front of the queue. A match supplies the
 * answer; anything else adds a test failure and gives the caller a cancelled or empty answer. A
 * scripted dialog runs messages and an action while it is open, so further modal calls can nest
 * inside it. Notifications are recorded, and geometry queries return values held in the host.
 */
#include "platform/testing/scripted_host.h"

#include <gtest/gtest.h>

namespace platform::testing {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Gives the template number for dialogs alone: "dialog 101", but plain "message box". RunModal
// words its own calls the same way, so expected and actual read alike in a failure.
std::string Describe(ModalKind kind, int templateId)
{
    std::string text = ModalKindName(kind);
    if (kind == ModalKind::Dialog)
        text += " " + std::to_string(templateId);
    return text;
}

} // namespace

// ---- [SECTION] actions
LRESULT SendCommand(HWND window, UINT command)
{
    // A zero high word in wParam and a zero lParam are what a menu choice sends; a control would
    // pass its window handle in lParam.
    return SendMessageA(window, WM_COMMAND, command, 0);
}

LRESULT SendSysCommand(HWND window, UINT command)
{
    return SendMessageA(window, WM_SYSCOMMAND, command, 0);
}

LRESULT SendRightClick(HWND window, int x, int y)
{
    // lParam packs x into the low 16 bits and y into the high 16: (10, 20) becomes 20 * 65536 + 10
    // = 1310730. No button-up message follows.
    return SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

// Refuses what a user could not pick, reporting the failure at the caller's line. True says that
// an enabled entry was found and its choice handed to PostMenuChoice, not that the command has
// run.
bool ChooseFromMenuBar(HWND window, UINT command, std::source_location where)
{
    const UINT state = GetMenuState(GetMenu(window), command, MF_BYCOMMAND);
    // UINT(-1) means no such entry. It has to be tested for itself, since it is an error value and
    // not a set of flags.
    if (state == UINT(-1) || (state & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "ScriptedHost: the menu bar has no enabled entry with command " << command
            << "; it holds:\n"
            << DumpMenu(GetMenu(window));
        return false;
    }
    PostMenuChoice(window, MenuChoice::Command, command);
    return true;
}

const char* ModalKindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::Dialog: return "dialog";
    case ModalKind::MessageBox: return "message box";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::ColorDialog: return "colour dialog";
    case ModalKind::FontDialog: return "font dialog";
    case ModalKind::PrintDialog: return "print dialog";
    case ModalKind::Popup: return "popup menu";
    }
    // Reached only by a value outside the enumerators; without a default label, a compiler can
    // warn when a new kind has no name here.
    return "modal call";
}

// ---- [SECTION] the script
ScriptedHost::ScriptedHost(Where where) : m_previous(CurrentHost()), m_created(where)
{
    // m_previous was read in the initializer list, before this call replaces the current host.
    SetHost(this);
}

ScriptedHost::~ScriptedHost()
{
    Verify();
    // If another host has been installed since, it stays current; restoring m_previous would push
    // it out.
    if (CurrentHost() == this)
        SetHost(m_previous);
}

ScriptedHost& ScriptedHost::Expect(Expectation expectation)
{
    m_expected.push_back(std::move(expectation));
    return *this;
}

// `result` counts only if neither the dialog's own handling nor `action` ends the dialog first.
ScriptedHost& ScriptedHost::ExpectDialog(int templateId, DialogAction action, INT_PTR result,
                                         Where where)
{
    return Expect({.kind = ModalKind::Dialog, .templateId = templateId, .action = std::move(action),
                   .result = result, .where = where});
}

ScriptedHost& ScriptedHost::ExpectMessageBox(int answer, Where where)
{
    return Expect({.kind = ModalKind::MessageBox, .result = answer, .where = where});
}

ScriptedHost& ScriptedHost::ExpectFileDialog(std::string chosenPath, Where where)
{
    return Expect({.kind = ModalKind::FileDialog, .path = std::move(chosenPath), .where = where});
}

ScriptedHost& ScriptedHost::ExpectFileDialogCancel(Where where)
{
    return Expect({.kind = ModalKind::FileDialog, .confirm = false, .where = where});
}

// Without a `chosen` colour, a confirmed dialog returns the one it opened with; on cancel `chosen`
// is ignored.
ScriptedHost& ScriptedHost::ExpectColorDialog(bool confirm, std::optional<COLORREF> chosen,
                                              Where where)
{
    return Expect({.kind = ModalKind::ColorDialog, .confirm = confirm, .color = chosen, .where = where});
}

ScriptedHost& ScriptedHost::ExpectFontDialog(bool confirm, Where where)
{
    return Expect({.kind = ModalKind::FontDialog, .confirm = confirm, .where = where});
}

ScriptedHost& ScriptedHost::ExpectPrintDialog(bool confirm, Where where)
{
    return Expect({.kind = ModalKind::PrintDialog, .confirm = confirm, .where = where});
}

ScriptedHost& ScriptedHost::ExpectPrintDialog(PrintChoice choice, Where where)
{
    return Expect({.kind = ModalKind::PrintDialog, .print = choice, .where = where});
}

// Command 0 dismisses the popup without a choice; any other must belong to an enabled entry when
// the popup opens.
ScriptedHost& ScriptedHost::ExpectPopup(UINT command, Where where)
{
    return Expect({.kind = ModalKind::Popup, .command = command, .where = where});
}

std::string ScriptedHost::ShownSoFar() const
{
    if (shown.empty())
        return "nothing was shown so far";
    std::string out = "shown so far:";
    for (std::size_t i = 0; i < shown.size(); ++i)
        out += "\n  " + std::to_string(i + 1) + ". " + shown[i];
    return out;
}

// Returns whether the queue was empty. Mismatches reported earlier by Take do not by themselves
// make it false, though an expectation left in place by one does.
bool ScriptedHost::Verify()
{
    const bool clean = m_expected.empty();
    for (const Expectation& e : m_expected)
        ADD_FAILURE_AT(e.where.file_name(), static_cast<int>(e.where.line()))
            << "ScriptedHost: the expected " << Describe(e.kind, e.templateId)
            << " was never shown; " << ShownSoFar();
    // Emptied so that the destructor's Verify does not report the same expectations again.
    m_expected.clear();
    return clean;
}

std::optional<ScriptedHost::Expectation> ScriptedHost::Take(ModalKind kind,
                                                           const std::string& what,
                                                           int templateId)
{
    // Recorded before any check, so the list in a failure message ends with the call that failed.
    calls.push_back(kind);
    shown.push_back(what);
    if (m_expected.empty()) {
        // No expectation to point at: the last one used, or else the host's own line.
        const Where& at = m_lastTaken ? *m_lastTaken : m_created;
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
            << "ScriptedHost: unexpected " << what << ": the script expected no more modal calls ("
            << (m_lastTaken ? "its last expectation was queued here" : "the host was made here")
            << "); " << ShownSoFar();
        return std::nullopt;
    }
    const Expectation& next = m_expected.front();
    // Template numbers are compared for dialogs alone; the other kinds match on kind.
    if (next.kind != kind || (kind == ModalKind::Dialog && next.templateId != templateId)) {
        // Left in place: a stray call should not shift the rest of the script.
        ADD_FAILURE_AT(next.where.file_name(), static_cast<int>(next.where.line()))
            << "ScriptedHost: unexpected " << what << ": the script expected "
            << Describe(next.kind, next.templateId) << " next (queued here); " << ShownSoFar();
        return std::nullopt;
    }
    Expectation taken = next; // copied out: its action may run nested modal calls
    m_expected.pop_front();
    m_lastTaken = taken.where;
    return taken;
}

void ScriptedHost::DeliverPosted() { DispatchPostedMessages(); }

// Searches from the innermost dialog outwards. The pointer is good only until m_open next changes,
// so callers look the window up again after running code that may open a nested dialog.
ScriptedHost::OpenDialog* ScriptedHost::FindOpen(HWND window)
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (it->window == window)
            return &*it;
    }
    return nullptr;
}

// ---- [SECTION] modal calls
INT_PTR ScriptedHost::RunModal(HWND dialog)
{
    const int templateId = WindowTemplateId(dialog);
    // An index, because nested dialogs append further records before this one's result is written.
    const std::size_t record = dialogs.size();
    // The menu is captured before WM_INITDIALOG can change it. IDCANCEL stays as the result if the
    // script refuses the dialog.
    dialogs.push_back({dialog, templateId, SnapshotMenu(GetMenu(dialog)), IDCANCEL});
    std::optional<Expectation> e =
        Take(ModalKind::Dialog, "dialog " + std::to_string(templateId), templateId);
    if (!e)
        return IDCANCEL;

    // Must come before WM_INITDIALOG: its handler may already call EndModal, which looks the
    // dialog up here.
    m_open.push_back({dialog, false, 0});
    SendMessageA(dialog, WM_INITDIALOG, 0, 0);
    DeliverPosted();
    // A dialog that ended itself during initialization gets no action, as there is nothing left to
    // operate.
    if (!FindOpen(dialog)->ended && e->action) {
        e->action(dialog);
        DeliverPosted();
    }
    if (!FindOpen(dialog)->ended)
        EndModal(dialog, e->result);
    // Messages posted around the end are delivered while the dialog is still listed, so a late
    // EndModal is ignored instead of reported as a failure.
    DeliverPosted();

    const INT_PTR result = FindOpen(dialog)->result;
    m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(FindOpen(dialog) - m_open.data()));
    dialogs[record].result = result;
    return result;
}

void ScriptedHost::EndModal(HWND dialog, INT_PTR result)
{
    OpenDialog* open = FindOpen(dialog);
    if (!open) {
        ADD_FAILURE() << "ScriptedHost: EndModal for a window that is not running modally";
        return;
    }
    if (open->ended)
        return; // the first end wins, as a real loop stops at it
    open->ended = true;
    open->result = result;
}

int ScriptedHost::MessageBox(const MessageBoxRequest& request)
{
    messageBoxes.push_back(request);
    std::optional<Expectation> e =
        Take(ModalKind::MessageBox, "message box " + Quoted(request.text));
    return e ? static_cast<int>(e->result) : IDCANCEL;
}

bool ScriptedHost::FileDialog(FileDialogRequest& request)
{
    fileDialogs.push_back(request);
    std::optional<Expectation> e = Take(ModalKind::FileDialog, "file dialog");
    if (!e || !e->confirm)
        return false;
    // The answer goes both to the caller's request and to the record, which was copied before the
    // answer was known.
    request.chosenPath = e->path;
    fileDialogs.back().chosenPath = e->path;
    return true;
}

bool ScriptedHost::ColorDialog(ColorDialogRequest& request)
{
    colorDialogs.push_back(request);
    std::optional<Expectation> e = Take(ModalKind::ColorDialog, "colour dialog");
    if (!e || !e->confirm)
        return false;
    request.chosen = e->color.value_or(request.initial);
    colorDialogs.back().chosen = request.chosen;
    return true;
}

bool ScriptedHost::FontDialog(FontDialogRequest& request)
{
    fontDialogs.push_back(request);
    std::optional<Expectation> e = Take(ModalKind::FontDialog, "font dialog");
    if (!e || !e->confirm)
        return false;
    // Confirming accepts the font the dialog opened with; the script has no way to pick another.
    request.chosenFace = request.faceName;
    request.chosenPointSize = request.pointSize;
    fontDialogs.back() = request;
    return true;
}

bool ScriptedHost::PrintDialog(PrintDialogRequest& request)
{
    printDialogs.push_back(request);
    std::optional<Expectation> e = Take(ModalKind::PrintDialog, "print dialog");
    if (!e || !e->confirm)
        return false;
    if (e->print) {
        request.chosenFlags = e->print->range;
        request.fromPage = e->print->fromPage;
        request.toPage = e->print->toPage;
        request.copies = e->print->copies;
    } else {
        // With no scripted choice the range the program preselected is kept. If none of these bits
        // is set the result is 0, which is PD_ALLPAGES.
        request.chosenFlags = request.flags & (PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE);
    }
    printDialogs.back().chosenFlags = request.chosenFlags;
    return true;
}

// An empty optional means the script refused the popup, while 0 means it was shown and nothing was
// chosen.
std::optional<UINT> ScriptedHost::TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner)
{
    const std::size_t record = popups.size();
    popups.push_back({SnapshotMenu(popup), flags, screen, owner, 0});
    std::optional<Expectation> e = Take(ModalKind::Popup, "popup menu");
    if (!e)
        return std::nullopt;
    if (e->command == 0)
        return 0;
    // Looks in the snapshot, nested popups included, and takes the first entry with that command.
    const MenuItemSnapshot* item = FindCommand(popups[record].entries, e->command);
    if (!item || !item->IsEnabled()) {
        ADD_FAILURE_AT(e->where.file_name(), static_cast<int>(e->where.line()))
            << "ScriptedHost: the popup has no enabled entry with command " << e->command
            << " (expected here); it holds:\n"
            << DumpMenu(popups[record].entries);
        return 0;
    }
    popups[record].chosen = e->command;
    return e->command;
}

// ---- [SECTION] notifications and geometry
void ScriptedHost::MenuBarChanged(HWND window) { menuBarChanges.push_back(window); }
void ScriptedHost::IconChanged(HWND window) { iconChanges.push_back(window); }
// Counts and delivers nothing; posted messages run when DeliverPosted is called, as RunModal does
// around the action.
void ScriptedHost::MessagePosted() { ++postedMessages; }

void ScriptedHost::SystemCommand(HWND window, UINT command)
{
    systemCommands.emplace_back(window, command);
}

RECT ScriptedHost::WindowRect(HWND) { return windowRect; }
RECT ScriptedHost::ClientRect(HWND) { return clientRect; }
POINT ScriptedHost::ClientOrigin(HWND) { return clientOrigin; }
RECT ScriptedHost::FocusRect(HWND) { return focusRect; }
bool ScriptedHost::IsIconic(HWND) { return iconic; }

int ScriptedHost::SystemMetric(int index)
{
    // find leaves the map unchanged, where operator[] would add an entry for each index asked
    // about. An index the test has not set reads as 0.
    const auto it = systemMetrics.find(index);
    return it == systemMetrics.end() ? 0 : it->second;
}

int ScriptedHost::DeviceCaps(int index)
{
    const auto it = deviceCaps.find(index);
    return it == deviceCaps.end() ? 0 : it->second;
}

void ScriptedHost::DrawIcon(HWND window, int x, int y, HICON icon)
{
    drawnIcons.push_back({window, x, y, icon});
}

} // namespace platform::testing
