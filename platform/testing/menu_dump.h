#pragma once
// Menus as tests see them: a snapshot of a menu's entries that outlives the menu, and one
// text notation for comparing menus, the same shape as the menu tree's dump.

#include "platform/menu.h"
#include "platform/win_types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

// An entry as it was when the snapshot was taken; a popup carries its own entries.
struct MenuItemSnapshot {
    UINT flags = 0;
    UINT command = 0;
    std::string text;
    HBITMAP uncheckedBitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;
    bool popup = false;
    std::vector<MenuItemSnapshot> children;

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsChecked() const { return (flags & MF_CHECKED) != 0; }
    bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};
using MenuSnapshot = std::vector<MenuItemSnapshot>;

// The entries of `menu` now, nested popups down to `maxDepth` levels (deeper popups are kept
// without their entries); empty for a bad handle.
MenuSnapshot SnapshotMenu(MenuHandle menu, int maxDepth = 32);

// Depth-first: the first entry with that command, or null.
const MenuItemSnapshot* FindCommand(const MenuSnapshot& menu, UINT command);

// The name a dump gives a bitmap ("green"); empty when the namer does not know it.
using BitmapNamer = std::function<std::string(HBITMAP)>;

// Knows a bitmap by its pixels: the name paired with the first of `names`' resource numbers
// whose bitmap in the resources current at the call has the same size and pixels.
BitmapNamer ResourceBitmapNamer(std::vector<std::pair<int, std::string>> names);

// One line per entry; a popup's entries stand indented by two spaces between its line and "}":
//   item 48000 "Alpha" green
//   separator
//   popup "Colours" {
//     item 48001 "Pick" amber checked grayed
//   }
// Texts are quoted, escaping \" \\ \r \t and any other byte outside printable ASCII as \xHH.
// An item's ball follows its text: the name `nameBitmap` gives its mark, "bitmap" for a mark
// no namer names, "dead" for a handle that no longer holds a bitmap, "none" without a mark, and
// "unchecked/checked" when its two marks differ. A popup or separator shows a ball only when it
// has a mark. Then the state: " checked", " grayed", " disabled", " menubarbreak",
// " menubreak", " ownerdraw", " hilite", " default", and " flags=0x…" for any other bits.
std::string DumpMenu(const MenuSnapshot& menu, const BitmapNamer& nameBitmap = {});
// The ball column for one mark: the namer's name, "bitmap", "dead" or "none" as above.
std::string MarkName(HBITMAP bitmap, const BitmapNamer& nameBitmap = {});
std::string DumpMenu(MenuHandle menu, const BitmapNamer& nameBitmap = {});

} // namespace platform::testing
