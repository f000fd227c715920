// The menus that belong to a window: its menu bar, its system menu, and popups tracked for it.

#include "platform/window_menu.h"

#include "platform/host.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_p.h"

namespace {

// The standard entries, each grayed when the window's style does not allow what it does. The
// style's WS_MINIMIZE and WS_MAXIMIZE stand for the state the window was made in.
MenuHandle BuildSystemMenu(DWORD style)
{
    MenuHandle menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    const bool minimized = (style & WS_MINIMIZE) != 0;
    const bool maximized = (style & WS_MAXIMIZE) != 0;
    const struct {
        UINT command;
        const char* text;
        bool allowed;
    } entries[] = {
        {SC_RESTORE, "&Restore", minimized || maximized},
        {SC_MOVE, "&Move", !maximized},
        {SC_SIZE, "&Size", (style & WS_THICKFRAME) && !minimized && !maximized},
        {SC_MINIMIZE, "Mi&nimize", (style & WS_MINIMIZEBOX) && !minimized},
        {SC_MAXIMIZE, "Ma&ximize", (style & WS_MAXIMIZEBOX) && !maximized},
    };
    bool complete = true;
    for (const auto& entry : entries)
        complete = complete && AppendMenuA(menu, MF_STRING | (entry.allowed ? MF_ENABLED : MF_GRAYED), entry.command, entry.text);
    complete = complete && AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    complete = complete && AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
    if (!complete) {
        // Out of memory: none rather than a menu without Close; the next call tries again.
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

} // namespace

MenuHandle GetMenu(HWND window)
{
    platform::detail::WindowRecord* record = platform::detail::FindWindowRecord(window);
    if (!record)
        return nullptr;
    if (record->menuBar && !IsMenu(record->menuBar))
        record->menuBar = nullptr; // destroyed behind the window's back
    return record->menuBar;
}

BOOL SetMenu(HWND window, MenuHandle menu)
{
    platform::detail::WindowRecord* record = platform::detail::FindWindowRecord(window);
    if (!record || (menu && !IsMenu(menu)))
        return FALSE;
    // The previous bar is detached, not destroyed: its owner is the caller again.
    record->menuBar = menu;
    if (platform::Host* host = platform::CurrentHost())
        host->MenuBarChanged(window);
    return TRUE;
}

MenuHandle GetSystemMenu(HWND window, BOOL revert)
{
    platform::detail::WindowRecord* record = platform::detail::FindWindowRecord(window);
    if (!record)
        return nullptr;
    if (revert) {
        // Back to the standard menu: the changed copy goes, a fresh one comes on next use.
        if (record->systemMenu && IsMenu(record->systemMenu))
            DestroyMenu(record->systemMenu);
        record->systemMenu = nullptr;
        return nullptr;
    }
    if (!(record->style & WS_SYSMENU))
        return nullptr;
    if (!record->systemMenu || !IsMenu(record->systemMenu))
        record->systemMenu = BuildSystemMenu(record->style);
    return record->systemMenu;
}

BOOL DrawMenuBar(HWND window)
{
    if (!platform::IsWindow(window))
        return FALSE;
    if (platform::Host* host = platform::CurrentHost())
        host->MenuBarChanged(window);
    return TRUE;
}

BOOL TrackPopupMenu(MenuHandle menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*ignored*/)
{
    platform::Host* host = platform::CurrentHost();
    if (!host || !IsMenu(menu) || !platform::IsWindow(owner))
        return FALSE;
    const std::optional<UINT> chosen = host->TrackPopup(menu, flags, POINT{x, y}, owner);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen.value_or(0));
    if (!chosen)
        return FALSE;
    if (*chosen != 0 && !(flags & TPM_NONOTIFY))
        platform::PostMenuChoice(owner, platform::MenuChoice::Command, *chosen);
    return TRUE; // shown, whether or not anything was chosen
}

namespace platform {

bool PostMenuChoice(HWND owner, MenuChoice choice, UINT command)
{
    // Cut to its low word, 0x10001 would arrive as IDOK: better nothing than another command.
    if (command > 0xFFFF)
        return false;
    // Posted, not sent: the caller (often a WM_RBUTTONDOWN handler tracking a popup) finishes
    // and frees the menu before the command is handled, as on the original platform.
    const UINT message = choice == MenuChoice::SysCommand ? WM_SYSCOMMAND : WM_COMMAND;
    return PostMessageA(owner, message, command, 0) != FALSE;
}

} // namespace platform
