#include "platform/win32/win32_host.h"

#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/text_limits.h"
#include "platform/win32/dialog_template_p.h"
#include "platform/win32/menu_mirror_p.h"
#include "platform/win32/pictures_p.h"
#include "platform/win32/win32_api.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

// Messages this file reads that the shared vocabulary does not name.
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUCOMMAND = 0x0126;
constexpr UINT WM_DPICHANGED = 0x02E0;
// Default processing of a system command asked for outside its WM_SYSCOMMAND.
constexpr UINT kSystemCommandLater = 0x8000 + 0x10; // WM_APP + 0x10

// The system commands of the platform that the framework knows; the others (opening the menu
// bar from the keyboard, the task list, screen savers...) are the window frame's own business
// and get their real processing without reaching the program, as under the Qt host.
bool FrameworkKnows(UINT command)
{
    switch (command & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        return true;
    default:
        return (command & 0xFFF0) < 0xF000; // the program's own, as IDM_ABOUTBOX
    }
}

RECT ToRect(const api::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// How wide a menu entry's text may be shown over the window, in pixels.
int MenuTextLimit(api::Window window)
{
    const api::Rect work = api::WorkArea(window);
    return (work.right - work.left) * kMenuEntryMaxScreenPercent / 100;
}

} // namespace

struct Win32Host::Impl {
    struct Run;

    std::vector<Run*> stack; // innermost RunModal last
    std::vector<MenuMirror*> tracked; // the popups TrackPopup shows, innermost last
    Pictures pictures;
    api::Window wake = api::Window::None;
    bool wakePending = false;

    Run* Find(HWND window) const;
    // The real window of a running dialog, or None.
    api::Window Shown(HWND window) const;
    // Modal windows and popups without a running owner of their own go over the innermost one.
    api::Window OwnerFor(HWND window) const;
    void ShowMenuBar(Run& run, bool keepClientSize);
    // A real popup about to open gets its entries, whichever of the run's menus holds it.
    void OpenPopup(Run& run, api::Menu popup);
    void ShowSystemMenu(Run& run);
    void TakeBackSystemMenu(Run& run);
    void ShowIcons(const Run& run);
    void ShowIconControls(const Run& run);
    // The pictures for the window's scale, after the dialog manager has scaled its frame,
    // controls and fonts: moved to a monitor of another scale, or that monitor's scale changed.
    void Rescale(Run& run, int dpi);
    static void DeliverPosted(void* impl);
};

// One RunModal in progress: the real dialog's messages become the model's.
struct Win32Host::Impl::Run final : api::DialogSink {
    Impl* impl = nullptr;
    HWND window = nullptr;
    api::Window real = api::Window::None;
    api::Window owner = api::Window::None;
    bool ended = false;
    INT_PTR result = 0;
    MenuMirror bar;
    // What the model's system menu holds beyond the standard entries, which the real one has
    // of its own; the count of those, once the real one has been taken.
    MenuMirror systemExtra;
    int systemStandard = -1;
    // While the program handles a real WM_SYSCOMMAND: whether it asked for default processing.
    bool inSystemCommand = false;
    bool defaultWanted = false;
    // While the program handles a real WM_PAINT: the real painting, begun at its first drawing.
    bool inPaint = false;
    api::Dc paint = api::Dc::None;

    api::Reply OnMessage(api::Window dialog, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    api::Reply Initialise(api::Window dialog);
};

// ---- [SECTION] what the host keeps

Win32Host::Impl::Run* Win32Host::Impl::Find(HWND window) const
{
    for (Run* run : stack)
        if (run->window == window)
            return run;
    return nullptr;
}

api::Window Win32Host::Impl::Shown(HWND window) const
{
    const Run* run = Find(window);
    return run ? run->real : api::Window::None;
}

api::Window Win32Host::Impl::OwnerFor(HWND window) const
{
    const api::Window shown = Shown(window);
    if (shown != api::Window::None)
        return shown;
    return stack.empty() ? api::Window::None : stack.back()->real;
}

void Win32Host::Impl::ShowMenuBar(Run& run, bool keepClientSize)
{
    MenuMirror next;
    next.Build(GetMenu(run.window), MenuMirror::Kind::MenuBar, MenuTextLimit(run.real), pictures);
    api::SetMenu(run.real, next.Root(), keepClientSize);
    run.bar = std::move(next); // the bar it replaced goes only now that the window lets go
    api::DrawMenuBar(run.real);
}

void Win32Host::Impl::ShowSystemMenu(Run& run)
{
    // The program's own entries come after the model's last standard one.
    const MenuHandle model = GetSystemMenu(run.window, FALSE);
    int first = 0;
    for (int i = GetMenuItemCount(model) - 1; i >= 0; --i) {
        const std::optional<MenuEntry> entry = ReadMenuEntry(model, i);
        if (entry && !entry->IsSeparator() && !entry->IsPopup() && entry->command >= SC_SIZE) {
            first = i + 1;
            break;
        }
    }
    // A window whose menu is the standard one keeps the real window's own, untouched.
    if (first >= GetMenuItemCount(model) && run.systemStandard < 0)
        return;
    TakeBackSystemMenu(run);
    const api::Menu real = api::SystemMenu(run.real);
    if (real == api::Menu::None)
        return;
    run.systemStandard = api::ItemCount(real);
    run.systemExtra.Extend(real, model, first, MenuTextLimit(run.real), pictures);
}

void Win32Host::Impl::OpenPopup(Run& run, api::Menu popup)
{
    if (run.bar.Open(popup, pictures) || run.systemExtra.Open(popup, pictures))
        return;
    for (MenuMirror* mirror : tracked)
        if (mirror->Open(popup, pictures))
            return;
}

void Win32Host::Impl::TakeBackSystemMenu(Run& run)
{
    if (run.systemStandard >= 0) {
        const api::Menu real = api::SystemMenu(run.real);
        for (int count = api::ItemCount(real); count > run.systemStandard; --count)
            api::RemoveAt(real, count - 1);
    }
    run.systemExtra.Release();
}

void Win32Host::Impl::ShowIcons(const Run& run)
{
    for (WPARAM which : {ICON_BIG, ICON_SMALL})
        api::Send(run.real, WM_SETICON, which,
                  static_cast<std::intptr_t>(pictures.Icon(WindowIcon(run.window, which),
                                                           which == ICON_SMALL ? IconSize::Small : IconSize::Large)));
}

void Win32Host::Impl::ShowIconControls(const Run& run)
{
    const DialogTemplate* dialogTemplate = FindDialogTemplate(WindowTemplateId(run.window));
    if (!dialogTemplate)
        return;
    const std::vector<api::Window> children = api::Children(run.real);
    const std::size_t count = std::min(children.size(), dialogTemplate->controls.size());
    for (std::size_t i = 0; i < count; ++i) {
        const DialogControl& control = dialogTemplate->controls[i];
        if (control.kind != ControlKind::Icon)
            continue;
        // Shared by every holder, as LoadIconA's icons are.
        if (HICON icon = LoadIconA(control.iconId))
            api::SetStaticIcon(children[i], pictures.Icon(icon));
    }
}

void Win32Host::Impl::Rescale(Run& run, int dpi)
{
    pictures.SetDotsPerInch(dpi);
    ShowIconControls(run);
    ShowMenuBar(run, false);
    ShowIcons(run);
}

void Win32Host::Impl::DeliverPosted(void* impl)
{
    static_cast<Impl*>(impl)->wakePending = false;
    DispatchPostedMessages();
}

// ---- [SECTION] the real dialog's messages

api::Reply Win32Host::Impl::Run::Initialise(api::Window dialog)
{
    real = dialog;
    impl->pictures.SetDotsPerInch(api::WindowDpi(dialog));
    impl->ShowIconControls(*this);
    impl->ShowMenuBar(*this, true);
    impl->ShowIcons(*this);
    // Nonzero: the real dialog gives the focus to its first control. An EndModal from the
    // handler has ended the real dialog, which then never shows.
    const LRESULT focus = SendMessageA(window, WM_INITDIALOG, 0, 0);
    if (real != api::Window::None) {
        // What the handler added to the system menu is there before anyone opens it.
        impl->ShowSystemMenu(*this);
        // The system would put it at the screen's corner: centred over its owner instead, as
        // message boxes open, and the first dialog centred on its screen.
        api::Centre(real, owner);
    }
    return {true, focus};
}

api::Reply Win32Host::Impl::Run::OnMessage(api::Window dialog, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return Initialise(dialog);
    case WM_COMMAND:
        // A control's or the keyboard's (Enter, Escape): its id and notification as they are;
        // the real control's handle means nothing to the model.
        SendMessageA(window, WM_COMMAND, wParam, 0);
        return {true, 0};
    case WM_MENUCOMMAND:
        // A menu-bar entry, by position: its command has all its bits, which PostMenuChoice
        // needs to refuse those that WM_COMMAND would cut to another command.
        PostMenuChoice(window, MenuChoice::Command,
                       api::ItemId(static_cast<api::Menu>(static_cast<std::uintptr_t>(lParam)),
                                   static_cast<int>(wParam)));
        return {true, 0};
    case WM_SYSCOMMAND: {
        const auto command = static_cast<UINT>(wParam);
        if (!FrameworkKnows(command))
            return {};
        const bool outerInside = inSystemCommand;
        const bool outerWanted = defaultWanted;
        inSystemCommand = true;
        defaultWanted = false;
        SendMessageA(window, WM_SYSCOMMAND, wParam, lParam);
        const bool wanted = defaultWanted;
        inSystemCommand = outerInside;
        defaultWanted = outerWanted;
        return {!wanted, 0};
    }
    case WM_INITMENUPOPUP: {
        // The system menu, about to open, shows the model's as it is now; any other popup of
        // ours gets its entries now that they are to be seen.
        const auto popup = static_cast<api::Menu>(wParam);
        if (popup == api::SystemMenu(dialog))
            impl->ShowSystemMenu(*this);
        else
            impl->OpenPopup(*this, popup);
        return {};
    }
    case WM_DPICHANGED:
        // The dialog manager scales the window itself (per-monitor awareness, version 2).
        impl->Rescale(*this, LOWORD(static_cast<std::uintptr_t>(wParam)));
        return {};
    case kSystemCommandLater:
        api::DefaultProcessing(dialog, WM_SYSCOMMAND, wParam, 0);
        return {true, 0};
    case WM_CLOSE:
        SendMessageA(window, WM_CLOSE, 0, 0);
        return {true, 0};
    case WM_RBUTTONDOWN:
        SendMessageA(window, WM_RBUTTONDOWN, wParam, lParam);
        return {true, 0};
    case WM_CONTEXTMENU:
        // From a control or the dialog itself: the model knows the dialog alone.
        SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lParam);
        return {true, 0};
    case WM_PAINT: {
        inPaint = true;
        SendMessageA(window, WM_PAINT, 0, 0);
        inPaint = false;
        if (paint == api::Dc::None)
            return {}; // nothing drawn: the real dialog paints itself
        api::EndPaint(dialog, paint);
        paint = api::Dc::None;
        return {true, 0};
    }
    case WM_QUERYDRAGICON: {
        const auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_QUERYDRAGICON, 0, 0));
        const api::Icon shown = impl->pictures.Icon(icon);
        if (shown == api::Icon::None)
            return {};
        return {true, static_cast<std::intptr_t>(shown)};
    }
    case WM_DESTROY:
        // The window would take its menu bar with it, recursing as deep as the menus nest;
        // ours goes our way, each menu alone.
        api::SetMenu(dialog, api::Menu::None, false);
        bar.Release();
        // The system menu goes with the window: the popups mirrored into it are ours.
        impl->TakeBackSystemMenu(*this);
        real = api::Window::None;
        return {};
    default:
        return {};
    }
}

// ---- [SECTION] the host

Win32Host::Win32Host() : m_impl(std::make_unique<Impl>())
{
    m_impl->wake = api::CreateWakeWindow(Impl::DeliverPosted, m_impl.get());
}

Win32Host::~Win32Host()
{
    if (CurrentHost() == this)
        SetHost(nullptr);
    if (m_impl->wake != api::Window::None)
        api::DestroyWindow(m_impl->wake);
}

INT_PTR Win32Host::RunModal(HWND window)
{
    if (!IsWindow(window) || m_impl->Find(window))
        return -1;
    const DialogTemplate* dialogTemplate = FindDialogTemplate(WindowTemplateId(window));
    if (!dialogTemplate)
        return -1;

    Impl::Run run;
    run.impl = m_impl.get();
    run.window = window;
    run.owner = m_impl->OwnerFor(nullptr);
    m_impl->stack.push_back(&run);
    const std::intptr_t made = api::RunDialog(DialogTemplateWords(*dialogTemplate), run.owner, run);
    m_impl->stack.erase(std::find(m_impl->stack.begin(), m_impl->stack.end(), &run));
    if (made == -1 && !run.ended)
        return -1;
    return run.result;
}

void Win32Host::EndModal(HWND window, INT_PTR result)
{
    Impl::Run* run = m_impl->Find(window);
    // The first end of a run decides.
    if (!run || run->ended)
        return;
    run->ended = true;
    run->result = result;
    if (run->real != api::Window::None)
        api::EndDialog(run->real, 0);
}

std::optional<UINT> Win32Host::TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner)
{
    const api::Window realOwner = m_impl->OwnerFor(owner);
    if (!IsMenu(popup) || realOwner == api::Window::None)
        return std::nullopt;
    m_impl->pictures.SetDotsPerInch(api::WindowDpi(realOwner));
    MenuMirror mirror;
    const api::Menu real = mirror.Build(popup, MenuMirror::Kind::Popup, MenuTextLimit(realOwner), m_impl->pictures);
    if (real == api::Menu::None)
        return std::nullopt;
    m_impl->tracked.push_back(&mirror);
    const auto chosen = static_cast<UINT>(api::TrackPopup(real, flags, screen.x, screen.y, realOwner));
    m_impl->tracked.erase(std::find(m_impl->tracked.begin(), m_impl->tracked.end(), &mirror));
    return chosen;
}

// ---- [SECTION] message boxes and common dialogs

int Win32Host::MessageBox(const MessageBoxRequest& request)
{
    const int answer = api::RunMessageBox(m_impl->OwnerFor(request.owner), request.text, request.caption, request.flags);
    if (answer == 0)
        return IDCANCEL; // no box could be shown
    // A plain box closed without its button (Escape, Alt+F4) answers as its one button, which
    // the real one does not always do.
    if (answer == IDCANCEL && (request.flags & MB_TYPEMASK) == MB_OK)
        return IDOK;
    return answer;
}

bool Win32Host::FileDialog(FileDialogRequest& request)
{
    // The request's structure size is the program's own; the real function gets its own.
    api::FileSettings settings;
    settings.open = request.open;
    settings.filters = request.filters;
    settings.defaultExtension = request.defaultExtension;
    settings.initialName = request.initialName;
    settings.flags = request.flags;
    std::optional<std::string> chosen = api::RunFileDialog(m_impl->OwnerFor(request.owner), settings);
    if (!chosen)
        return false;
    request.chosenPath = std::move(*chosen);
    return true;
}

bool Win32Host::ColorDialog(ColorDialogRequest& request)
{
    api::ColorSettings settings;
    settings.color = request.initial;
    settings.flags = request.flags;
    std::copy(request.customColors.begin(), request.customColors.end(), settings.customColors.begin());
    if (!api::RunColorDialog(m_impl->OwnerFor(request.owner), settings))
        return false;
    request.chosen = settings.color;
    std::copy(settings.customColors.begin(), settings.customColors.end(), request.customColors.begin());
    return true;
}

bool Win32Host::FontDialog(FontDialogRequest& request)
{
    api::FontSettings settings;
    settings.face = request.faceName;
    settings.height = request.height;
    if (settings.height == 0 && request.pointSize > 0)
        settings.height = -MulDiv(request.pointSize, api::ScreenCaps(LOGPIXELSY), 72);
    settings.weight = request.weight;
    settings.italic = request.italic;
    settings.underline = request.underline;
    settings.strikeOut = request.strikeOut;
    settings.color = request.color;
    settings.flags = request.flags;
    if (!api::RunFontDialog(m_impl->OwnerFor(request.owner), settings))
        return false;
    request.chosenFace = settings.face;
    request.chosenPointSize = (settings.pointSizeTenths + 5) / 10;
    return true;
}

bool Win32Host::PrintDialog(PrintDialogRequest& request)
{
    api::PrintSettings settings;
    settings.flags = request.flags | (request.setupOnly ? PD_PRINTSETUP : 0);
    settings.fromPage = request.fromPage;
    settings.toPage = request.toPage;
    settings.minPage = request.minPage;
    settings.maxPage = request.maxPage;
    settings.copies = request.copies;
    if (!api::RunPrintDialog(m_impl->OwnerFor(request.owner), settings))
        return false;
    request.chosenFlags = settings.flags & (PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE);
    request.fromPage = settings.fromPage;
    request.toPage = settings.toPage;
    request.copies = settings.copies;
    return true;
}

// ---- [SECTION] window system

void Win32Host::MenuBarChanged(HWND window)
{
    Impl::Run* run = m_impl->Find(window);
    if (run && run->real != api::Window::None)
        m_impl->ShowMenuBar(*run, false);
}

void Win32Host::IconChanged(HWND window)
{
    // Before the real window exists, its creation takes the icons.
    const Impl::Run* run = m_impl->Find(window);
    if (run && run->real != api::Window::None)
        m_impl->ShowIcons(*run);
}

void Win32Host::MessagePosted()
{
    if (m_impl->wakePending || m_impl->wake == api::Window::None)
        return;
    m_impl->wakePending = true;
    api::Wake(m_impl->wake);
}

void Win32Host::SystemCommand(HWND window, UINT command)
{
    Impl::Run* run = m_impl->Find(window);
    if (!run || run->real == api::Window::None)
        return;
    if (run->inSystemCommand)
        run->defaultWanted = true; // the real one goes on once the handler has returned
    else
        api::Post(run->real, kSystemCommandLater, command, 0);
}

// ---- [SECTION] geometry and metrics

RECT Win32Host::WindowRect(HWND window)
{
    const api::Window real = m_impl->Shown(window);
    return real == api::Window::None ? RECT{} : ToRect(api::WindowRect(real));
}

RECT Win32Host::ClientRect(HWND window)
{
    const api::Window real = m_impl->Shown(window);
    return real == api::Window::None ? RECT{} : ToRect(api::ClientRect(real));
}

POINT Win32Host::ClientOrigin(HWND window)
{
    const api::Window real = m_impl->Shown(window);
    if (real == api::Window::None)
        return POINT{};
    int x = 0, y = 0;
    api::ClientOrigin(real, x, y);
    return POINT{x, y};
}

RECT Win32Host::FocusRect(HWND window)
{
    const api::Window real = m_impl->Shown(window);
    return real == api::Window::None ? RECT{} : ToRect(api::FocusedChildRect(real));
}

bool Win32Host::IsIconic(HWND window)
{
    const api::Window real = m_impl->Shown(window);
    return real != api::Window::None && api::IsIconic(real);
}

int Win32Host::SystemMetric(int index) { return api::SystemMetric(index); }
int Win32Host::DeviceCaps(int index) { return api::ScreenCaps(index); }

void Win32Host::DrawIcon(HWND window, int x, int y, HICON icon)
{
    Impl::Run* run = m_impl->Find(window);
    // Outside WM_PAINT the window would paint over it at once.
    if (!run || !run->inPaint || run->real == api::Window::None)
        return;
    const api::Icon shown = m_impl->pictures.Icon(icon);
    if (shown == api::Icon::None)
        return;
    if (run->paint == api::Dc::None)
        run->paint = api::BeginPaint(run->real);
    api::DrawIcon(run->paint, x, y, shown);
}

std::uintptr_t Win32Host::RealWindow(HWND window) const
{
    return static_cast<std::uintptr_t>(m_impl->Shown(window));
}

} // namespace platform::win32
