#pragma once
// Private to the Win32 host: real menus made from the menu model.

#include "platform/win32/pictures_p.h"
#include "platform/win32/win32_api.h"
#include "platform/win_types.h"

#include <vector>

namespace platform::win32 {

// One real menu bar or popup with everything below it, as the model holds it when made. Its
// real menus are its own until it is released or destroyed.
class MenuMirror {
public:
    MenuMirror() = default;
    ~MenuMirror() { Release(); }
    MenuMirror(const MenuMirror&) = delete;
    MenuMirror& operator=(const MenuMirror&) = delete;
    MenuMirror(MenuMirror&& other) noexcept : m_menus(std::move(other.m_menus)) { other.m_menus.clear(); }
    MenuMirror& operator=(MenuMirror&& other) noexcept;

    enum class Kind { MenuBar, Popup };
    // Replaces what it held with a mirror of `menu`: entries in order with their texts,
    // commands, separators, states and default entry, popups at any depth, and each entry's
    // bitmap for its check state blended where its check mark goes. A menu bar reports chosen
    // entries by position (WM_MENUCOMMAND). None, holding nothing, for a handle that is not a
    // live menu.
    api::Menu Build(MenuHandle menu, Kind kind, Pictures& pictures);
    // Replaces what it held with a mirror of the model's entries from position `first` on,
    // appended to `target`: a real menu that is not the mirror's, as a window's system menu.
    // The popups made for them are the mirror's; Release them only once `target` lets go.
    void Extend(api::Menu target, MenuHandle menu, int first, Pictures& pictures);
    api::Menu Root() const { return m_menus.empty() ? api::Menu::None : m_menus.front(); }
    // Destroys the real menus, each alone, so no depth of nesting recurses.
    void Release();

private:
    // Appends the model's entries from `first` on, below it breadth first; the popups it makes
    // share their check column, the root is left as it is.
    void Fill(api::Menu real, MenuHandle menu, int first, Pictures& pictures);

    std::vector<api::Menu> m_menus; // parents before their popups
};

} // namespace platform::win32
