#include "platform/testing/scripted_host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform::testing {

// ---- [SECTION] menu snapshots
namespace {

void Snapshot(MenuHandle menu, int depthLeft, MenuSnapshot& out)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const std::optional<MenuEntry> entry = ReadMenuEntry(menu, i);
        if (!entry)
            continue;
        MenuItemSnapshot item;
        item.flags = entry->flags;
        item.command = entry->command;
        item.text = entry->text;
        item.uncheckedBitmap = entry->uncheckedBitmap;
        item.checkedBitmap = entry->checkedBitmap;
        item.popup = entry->IsPopup();
        // Depth is bounded by the caller's limit, so this recursion is too.
        if (item.popup && depthLeft > 0)
            Snapshot(entry->popup, depthLeft - 1, item.children);
        out.push_back(std::move(item));
    }
}

void Dump(const MenuSnapshot& menu, int indent, std::ostringstream& out)
{
    for (const MenuItemSnapshot& item : menu) {
        out << std::string(static_cast<std::size_t>(indent) * 2, ' ');
        if (item.IsSeparator()) {
            out << "---";
        } else {
            for (char c : item.text) {
                if (c == '\t')
                    out << "\\t";
                else
                    out << c;
            }
            if (item.popup)
                out << " >";
            else
                out << ' ' << item.command;
        }
        if (item.IsChecked())
            out << " checked";
        if (item.flags & MF_GRAYED)
            out << " grayed";
        if (item.flags & MF_DISABLED)
            out << " disabled";
        if (item.uncheckedBitmap || item.checkedBitmap)
            out << " bitmap";
        out << '\n';
        if (item.popup)
            Dump(item.children, indent + 1, out);
    }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Describe(ModalKind kind, int templateId)
{
    std::string text = ModalKindName(kind);
    if (kind == ModalKind::Dialog)
        text += " " + std::to_string(templateId);
    return text;
}

} // namespace

MenuSnapshot SnapshotMenu(MenuHandle menu, int maxDepth)
{
    MenuSnapshot snapshot;
    if (IsMenu(menu))
        Snapshot(menu, maxDepth, snapshot);
    return snapshot;
}

std::string DumpMenu(const MenuSnapshot& menu)
{
    std::ostringstream out;
    Dump(menu, 0, out);
    return out.str();
}

const MenuItemSnapshot* FindCommand(const MenuSnapshot& menu, UINT command)
{
    for (const MenuItemSnapshot& item : menu) {
        if (!item.popup && !item.IsSeparator() && item.command == command)
            return &item;
        if (item.popup) {
            if (const MenuItemSnapshot* found = FindCommand(item.children, command))
                return found;
        }
    }
    return nullptr;
}

// ---- [SECTION] actions
LRESULT SendCommand(HWND window, UINT command)
{
    return SendMessageA(window, WM_COMMAND, command, 0);
}

LRESULT SendSysCommand(HWND window, UINT command)
{
    return SendMessageA(window, WM_SYSCOMMAND, command, 0);
}

LRESULT SendRightClick(HWND window, int x, int y)
{
    return SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

bool ChooseFromMenuBar(HWND window, UINT command)
{
    const UINT state = GetMenuState(GetMenu(window), command, MF_BYCOMMAND);
    if (state == UINT(-1) || (state & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) {
        ADD_FAILURE() << "ScriptedHost: the menu bar has no enabled entry with command " << command;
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
    return "modal call";
}

// ---- [SECTION] the script
ScriptedHost::ScriptedHost() : m_previous(CurrentHost()) { SetHost(this); }

ScriptedHost::~ScriptedHost()
{
    Verify();
    if (CurrentHost() == this)
        SetHost(m_previous);
}

ScriptedHost& ScriptedHost::Expect(Expectation expectation)
{
    m_expected.push_back(std::move(expectation));
    return *this;
}

ScriptedHost& ScriptedHost::ExpectDialog(int templateId, DialogAction action, INT_PTR result)
{
    return Expect({.kind = ModalKind::Dialog, .templateId = templateId, .action = std::move(action), .result = result});
}

ScriptedHost& ScriptedHost::ExpectMessageBox(int answer)
{
    return Expect({.kind = ModalKind::MessageBox, .result = answer});
}

ScriptedHost& ScriptedHost::ExpectFileDialog(std::string chosenPath)
{
    return Expect({.kind = ModalKind::FileDialog, .path = std::move(chosenPath)});
}

ScriptedHost& ScriptedHost::ExpectFileDialogCancel()
{
    return Expect({.kind = ModalKind::FileDialog, .confirm = false});
}

ScriptedHost& ScriptedHost::ExpectColorDialog(bool confirm, std::optional<COLORREF> chosen)
{
    return Expect({.kind = ModalKind::ColorDialog, .confirm = confirm, .color = chosen});
}

ScriptedHost& ScriptedHost::ExpectFontDialog(bool confirm)
{
    return Expect({.kind = ModalKind::FontDialog, .confirm = confirm});
}

ScriptedHost& ScriptedHost::ExpectPrintDialog(bool confirm)
{
    return Expect({.kind = ModalKind::PrintDialog, .confirm = confirm});
}

ScriptedHost& ScriptedHost::ExpectPopup(UINT command)
{
    return Expect({.kind = ModalKind::Popup, .command = command});
}

bool ScriptedHost::Verify()
{
    const bool clean = m_expected.empty();
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "ScriptedHost: the expected " << Describe(e.kind, e.templateId)
                      << " was never shown";
    m_expected.clear();
    return clean;
}

std::optional<ScriptedHost::Expectation> ScriptedHost::Take(ModalKind kind,
                                                           const std::string& shown,
                                                           int templateId)
{
    calls.push_back(kind);
    if (m_expected.empty()) {
        ADD_FAILURE() << "ScriptedHost: unexpected " << shown
                      << ": the script expected no more modal calls";
        return std::nullopt;
    }
    const Expectation& next = m_expected.front();
    if (next.kind != kind || (kind == ModalKind::Dialog && next.templateId != templateId)) {
        // Left in place: a stray call should not shift the rest of the script.
        ADD_FAILURE() << "ScriptedHost: unexpected " << shown << ": the script expected "
                      << Describe(next.kind, next.templateId) << " next";
        return std::nullopt;
    }
    Expectation taken = next; // copied out: its action may run nested modal calls
    m_expected.pop_front();
    return taken;
}

void ScriptedHost::DeliverPosted() { DispatchPostedMessages(); }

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
    const std::size_t record = dialogs.size();
    dialogs.push_back({dialog, templateId, SnapshotMenu(GetMenu(dialog)), IDCANCEL});
    std::optional<Expectation> e =
        Take(ModalKind::Dialog, "dialog " + std::to_string(templateId), templateId);
    if (!e)
        return IDCANCEL;

    m_open.push_back({dialog, false, 0});
    SendMessageA(dialog, WM_INITDIALOG, 0, 0);
    DeliverPosted();
    if (!FindOpen(dialog)->ended && e->action) {
        e->action(dialog);
        DeliverPosted();
    }
    if (!FindOpen(dialog)->ended)
        EndModal(dialog, e->result);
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
    request.chosenFlags = request.flags & (PD_SELECTION | PD_PAGENUMS);
    printDialogs.back().chosenFlags = request.chosenFlags;
    return true;
}

std::optional<UINT> ScriptedHost::TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner)
{
    const std::size_t record = popups.size();
    popups.push_back({SnapshotMenu(popup), flags, screen, owner, 0});
    std::optional<Expectation> e = Take(ModalKind::Popup, "popup menu");
    if (!e)
        return std::nullopt;
    if (e->command == 0)
        return 0;
    const MenuItemSnapshot* item = FindCommand(popups[record].entries, e->command);
    if (!item || !item->IsEnabled()) {
        ADD_FAILURE() << "ScriptedHost: the popup has no enabled entry with command "
                      << e->command << "; it holds:\n"
                      << DumpMenu(popups[record].entries);
        return 0;
    }
    popups[record].chosen = e->command;
    return e->command;
}

// ---- [SECTION] notifications and geometry
void ScriptedHost::MenuBarChanged(HWND window) { menuBarChanges.push_back(window); }
void ScriptedHost::IconChanged(HWND window) { iconChanges.push_back(window); }
void ScriptedHost::MessagePosted() { ++postedMessages; }

void ScriptedHost::SystemCommand(HWND window, UINT command)
{
    systemCommands.emplace_back(window, command);
}

RECT ScriptedHost::WindowRect(HWND) { return windowRect; }
RECT ScriptedHost::ClientRect(HWND) { return clientRect; }
POINT ScriptedHost::ClientOrigin(HWND) { return clientOrigin; }
bool ScriptedHost::IsIconic(HWND) { return iconic; }

int ScriptedHost::SystemMetric(int index)
{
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
