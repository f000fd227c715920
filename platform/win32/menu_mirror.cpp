#include "platform/win32/menu_mirror_p.h"

#include "platform/menu.h"

#include <deque>
#include <utility>

namespace platform::win32 {

namespace {

// What a real entry takes from the model's flags; MF_DEFAULT goes by SetDefaultItem.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE;

} // namespace

MenuMirror& MenuMirror::operator=(MenuMirror&& other) noexcept
{
    if (this != &other) {
        Release();
        m_menus = std::move(other.m_menus);
        other.m_menus.clear();
    }
    return *this;
}

api::Menu MenuMirror::Build(MenuHandle menu, Kind kind, Pictures& pictures)
{
    Release();
    if (!IsMenu(menu))
        return api::Menu::None;
    const api::Menu root = kind == Kind::MenuBar ? api::CreateMenuBar() : api::CreatePopup();
    if (root == api::Menu::None)
        return root;
    m_menus.push_back(root);
    if (kind == Kind::MenuBar)
        api::NotifyByPosition(root);
    else
        api::ShareCheckColumn(root);
    Fill(root, menu, 0, pictures);
    return root;
}

void MenuMirror::Extend(api::Menu target, MenuHandle menu, int first, Pictures& pictures)
{
    Release();
    if (target != api::Menu::None && IsMenu(menu))
        Fill(target, menu, first, pictures);
}

void MenuMirror::Fill(api::Menu root, MenuHandle menu, int first, Pictures& pictures)
{
    // Breadth first with a queue of its own: a nesting of any depth takes no stack.
    std::deque<std::pair<MenuHandle, api::Menu>> pending{{menu, root}};
    for (bool atRoot = true; !pending.empty(); atRoot = false) {
        const auto [model, real] = pending.front();
        pending.pop_front();
        const int count = GetMenuItemCount(model);
        // The root may hold entries of its own already.
        int position = atRoot ? api::ItemCount(real) : 0;
        for (int i = atRoot ? first : 0; i < count; ++i) {
            const std::optional<MenuEntry> entry = ReadMenuEntry(model, i);
            if (!entry)
                continue;
            const UINT flags = entry->flags & kKeptFlags;
            bool added = false;
            if (entry->IsSeparator()) {
                added = api::Append(real, MF_SEPARATOR, 0, nullptr);
            } else if (entry->IsPopup()) {
                const api::Menu sub = api::CreatePopup();
                if (sub == api::Menu::None)
                    continue;
                m_menus.push_back(sub);
                api::ShareCheckColumn(sub);
                added = api::Append(real, flags | MF_POPUP, static_cast<std::uintptr_t>(sub), entry->text.c_str());
                if (added)
                    pending.emplace_back(entry->popup, sub);
            } else {
                added = api::Append(real, flags | MF_STRING, entry->command, entry->text.c_str());
            }
            if (!added)
                continue;
            if (!entry->IsSeparator()) {
                if (entry->flags & MF_DEFAULT)
                    api::SetDefaultItem(real, position);
                // As the check mark's stand-in: the bitmap of the entry's check state, none when
                // that one is null. A check mark, when the entry has one, shows instead.
                const HBITMAP shown = entry->IsChecked() ? entry->checkedBitmap : entry->uncheckedBitmap;
                if (const api::Bitmap bitmap = pictures.MenuBitmap(shown); bitmap != api::Bitmap::None)
                    api::SetBlendedBitmap(real, position, bitmap);
            }
            ++position;
        }
    }
}

void MenuMirror::Release()
{
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it)
        api::DestroyMenuAlone(*it);
    m_menus.clear();
}

} // namespace platform::win32
