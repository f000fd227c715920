#pragma once
// Win32-style menu functions over a plain-data menu model. Every call that takes a handle
// first looks it up; a null, destroyed or made-up handle gives the failure result named on
// the call and changes nothing. No call throws: one that runs out of memory gives its failure
// result too and changes nothing (an entry searched by command is then not found). Destroying
// and removing allocate nothing, so they never fail for want of memory.

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- [SECTION] creation and ownership
// A new, empty menu bar / popup; null only when no handle or memory can be had.
MenuHandle CreateMenu();
MenuHandle CreatePopupMenu();
// Destroys the menu and every popup it holds at any depth (no recursion that follows the
// nesting). FALSE for a handle that is not a live menu.
BOOL DestroyMenu(MenuHandle menu);
BOOL IsMenu(MenuHandle menu);

// ---- [SECTION] changing entries
// With MF_BYPOSITION the new entry stands before the one that held `position`; a position at
// or past the end appends. MF_POPUP takes the popup's handle in `idOrPopup`, and the menu
// then owns that popup. A popup may be held by several menus at once (while it moves from one
// to another); destroying any of them destroys it. MF_SEPARATOR keeps the id and ignores the
// text; MF_STRING with a null text makes a separator too. MF_HILITE and MF_DEFAULT are kept as
// given. FALSE for a bad handle, for a popup that is not a live menu, or for a popup that
// would come to hold itself. Without MF_BYPOSITION the position is a command, found in nested
// popups too; a popup's entry answers to the popup's handle cut to 32 bits.
BOOL InsertMenuA(MenuHandle menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
// The same with a text of known length: the entry keeps all of it, a NUL byte and what follows
// included, so that the host shows what a C string would lose.
BOOL InsertMenuA(MenuHandle menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::string_view text);
BOOL AppendMenuA(MenuHandle menu, UINT flags, UINT_PTR idOrPopup, const char* text);
// Takes the entry out; a popup it held stays alive and is owned by nobody again.
BOOL RemoveMenu(MenuHandle menu, UINT position, UINT flags);
// Takes the entry out and destroys a popup it held.
BOOL DeleteMenu(MenuHandle menu, UINT position, UINT flags);

// ---- [SECTION] reading entries
// Number of entries, -1 for a bad handle.
int GetMenuItemCount(MenuHandle menu);
// The popup of the entry at `position`, null when the entry holds none or does not exist.
MenuHandle GetSubMenu(MenuHandle menu, int position);
// Command of the entry at `position` (a separator's id too); (UINT)-1 for a popup, a bad handle
// or position.
UINT GetMenuItemID(MenuHandle menu, int position);
// Copies the entry's text (at most maxCount - 1 bytes, always terminated when maxCount > 0)
// and returns the number of bytes copied; with a null buffer or a maxCount of 0 returns the
// full length and writes nothing. 0 when the entry does not exist or maxCount is negative.
int GetMenuStringA(MenuHandle menu, UINT item, char* buffer, int maxCount, UINT flags);
// The entry's flags as the original platform reads them (MF_CHECKED, MF_GRAYED, MF_HILITE,
// MF_DEFAULT, ...): a separator reads as MF_SEPARATOR | MF_GRAYED | MF_DISABLED; a popup's
// entry carries its flags' low byte and, above it, the number of entries of the popup.
// (UINT)-1 when absent.
UINT GetMenuState(MenuHandle menu, UINT item, UINT flags);

// ---- [SECTION] marks and state
// Sets the bitmaps shown in the entry's check-mark column; null bitmaps restore the defaults.
BOOL SetMenuItemBitmaps(MenuHandle menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 when the entry is
// absent. By command the entry is searched in nested popups as well.
DWORD CheckMenuItem(MenuHandle menu, UINT item, UINT check);
// Returns the previous enable state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 when absent.
BOOL EnableMenuItem(MenuHandle menu, UINT item, UINT enable);

// ---- [SECTION] menus from templates
// A new menu built from the menu template with that number, owned by the caller; null when the
// current resources hold no such template or memory ran out (nothing is left behind).
MenuHandle LoadMenuA(int resourceId);

namespace platform {

// Read-back of the model, for hosts that show menus and for tests.
struct MenuEntry {
    UINT flags = 0;          // MF_* bits as stored: MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED...
    UINT command = 0;        // 0 for popups; a separator's is kept but means nothing
    MenuHandle popup = nullptr;
    std::string text;
    HBITMAP uncheckedBitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return popup != nullptr; }
    bool IsChecked() const { return (flags & MF_CHECKED) != 0; }
    bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

// Nullopt for a bad handle or position, or when memory runs out.
std::optional<MenuEntry> ReadMenuEntry(MenuHandle menu, int position);
// Changes whenever the menu's own entries change (a popup's entries are the popup's own), and
// no two states of any menus share one: a host may keep what it built from a menu while this
// stays the same. 0 for a handle that is not a live menu.
std::uint64_t MenuRevision(MenuHandle menu);
// True for a menu bar made by CreateMenu or a template's top level, false for popups.
bool IsMenuBar(MenuHandle menu);
// How many menus are alive: a test's check that nothing leaked or was destroyed too early.
std::size_t LiveMenuCount();

} // namespace platform
