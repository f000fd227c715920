#pragma once
// Private to the Win32 host: real menus made from the menu model.

#include "platform/win32/pictures_p.h"
#include "platform/win32/win32_api.h"
#include "platform/win_types.h"

#include <unordered_map>
#include <vector>

namespace platform::win32 {

// One real menu bar or popup with what the person has opened below it. A real popup gets its
// entries from the model only when it is about to open (Open), so that a tree of any size costs
// what is shown of it. Its real menus are its own until it is released or destroyed.
class MenuMirror {
public:
    MenuMirror() = default;
    ~MenuMirror() { Release(); }
    MenuMirror(const MenuMirror&) = delete;
    MenuMirror& operator=(const MenuMirror&) = delete;
    MenuMirror(MenuMirror&& other) noexcept { *this = std::move(other); }
    MenuMirror& operator=(MenuMirror&& other) noexcept;

    enum class Kind { MenuBar, Popup };
    // Replaces what it held with a mirror of `menu`'s own entries, in order with their texts,
    // commands, separators, states and default entry, and each entry's bitmap for its check
    // state blended where its check mark goes; its popups are made empty, to be filled as they
    // open. Texts wider than `textLimit` pixels are shown shortened. A menu bar reports chosen
    // entries by position (WM_MENUCOMMAND). None, holding nothing, for a handle that is not a
    // live menu.
    api::Menu Build(MenuHandle menu, Kind kind, int textLimit, Pictures& pictures);
    // Replaces what it held with a mirror of the model's entries from position `first` on,
    // appended to `target`: a real menu that is not the mirror's, as a window's system menu.
    // The popups made for them are the mirror's; Release them only once `target` lets go.
    void Extend(api::Menu target, MenuHandle menu, int first, int textLimit, Pictures& pictures);
    // For a real popup of the mirror about to open for the first time: its entries made from
    // the model's popup as it is now. False when `real` is not such a popup of this mirror.
    bool Open(api::Menu real, Pictures& pictures);
    api::Menu Root() const { return m_menus.empty() ? api::Menu::None : m_menus.front(); }
    // Destroys the real menus, each alone, so no depth of nesting recurses.
    void Release();

private:
    // Appends the model's entries from `first` on; the popups it makes are left to Open.
    void Fill(api::Menu real, MenuHandle menu, int first, Pictures& pictures);

    std::vector<api::Menu> m_menus; // parents before their popups
    // The real popups not opened yet, with the model's popup each shows.
    std::unordered_map<api::Menu, MenuHandle> m_unopened;
    int m_textLimit = 0;
};

} // namespace platform::win32
