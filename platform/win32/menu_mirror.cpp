/*
 * Copies the menu model into real menus one level at a time. Build and Extend drop what was held
 * and fill the top level through Fill, which gives each popup entry an empty real popup and notes
 * it in m_unopened with its model handle. Open later looks that popup up and runs the same Fill on
 * it, which may note further popups in turn. m_menus lists the real menus made here, and Release
 * destroys exactly those.
 */
#include "platform/win32/menu_mirror_p.h"

#include "platform/menu.h"

#include <optional>
#include <utility>

namespace platform::win32 {

namespace {

// What a real entry takes from the model's flags; MF_DEFAULT goes by SetDefaultItem.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE;

} // namespace

MenuMirror& MenuMirror::operator=(MenuMirror&& other) noexcept
{
    // Moving onto itself would otherwise destroy the very menus it is meant to keep.
    if (this != &other) {
        Release();
        m_menus = std::move(other.m_menus);
        m_unopened = std::move(other.m_unopened);
        m_textLimit = other.m_textLimit;
        // A moved-from container may still hold elements; emptying it keeps the other mirror's
        // destructor from destroying menus that now belong here.
        other.m_menus.clear();
        other.m_unopened.clear();
    }
    return *this;
}

api::Menu MenuMirror::Build(MenuHandle menu, Kind kind, int textLimit, Pictures& pictures)
{
    Release();
    m_textLimit = textLimit;
    if (!IsMenu(menu))
        return api::Menu::None;
    const api::Menu root = kind == Kind::MenuBar ? api::CreateMenuBar() : api::CreatePopup();
    if (root == api::Menu::None)
        return root;
    // The root goes in before Fill adds popups behind it, since Root returns the first element.
    m_menus.push_back(root);
    if (kind == Kind::MenuBar)
        api::NotifyByPosition(root);
    else
        api::ShareCheckColumn(root);
    Fill(root, menu, 0, pictures);
    return root;
}

// The target is not put in m_menus, so Release leaves it alone and Root does not return it.
void MenuMirror::Extend(api::Menu target, MenuHandle menu, int first, int textLimit, Pictures& pictures)
{
    Release();
    m_textLimit = textLimit;
    if (target != api::Menu::None && IsMenu(menu))
        Fill(target, menu, first, pictures);
}

bool MenuMirror::Open(api::Menu real, Pictures& pictures)
{
    const auto found = m_unopened.find(real);
    if (found == m_unopened.end())
        return false;
    const MenuHandle model = found->second;
    // Erased before Fill, which inserts into the same map and could invalidate the iterator. A
    // second Open of this popup then returns false and adds no duplicate entries.
    m_unopened.erase(found);
    // A model popup destroyed since leaves its real one empty.
    if (IsMenu(model))
        Fill(real, model, 0, pictures);
    return true;
}

void MenuMirror::Fill(api::Menu real, MenuHandle menu, int first, Pictures& pictures)
{
    const api::MenuTextFitter fitter(m_textLimit);
    // The real menu may hold entries of its own already.
    int position = api::ItemCount(real);
    const int count = GetMenuItemCount(menu);
    // The model index and real position advance separately. With 7 entries already in the real
    // menu and first 2, model entry 2 lands at position 7; if entry 3 cannot be appended, entry 4
    // takes position 8.
    for (int i = first; i < count; ++i) {
        const std::optional<MenuEntry> entry = ReadMenuEntry(menu, i);
        if (!entry)
            continue;
        const UINT flags = entry->flags & kKeptFlags;
        bool added = false;
        if (entry->IsSeparator()) {
            added = api::Append(real, MF_SEPARATOR, 0, {});
        } else if (entry->IsPopup()) {
            const api::Menu sub = api::CreatePopup();
            if (sub == api::Menu::None)
                continue;
            // Recorded before the append, so a popup that fails to attach is still destroyed by
            // Release.
            m_menus.push_back(sub);
            api::ShareCheckColumn(sub);
            added = api::Append(real, flags | MF_POPUP, static_cast<std::uintptr_t>(sub), fitter.Shown(entry->text));
            if (added)
                m_unopened.emplace(sub, entry->popup);
        } else {
            added = api::Append(real, flags | MF_STRING, entry->command, fitter.Shown(entry->text));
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

void MenuMirror::Release()
{
    // Backwards, so popups go before the menu that holds them.
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it)
        api::DestroyMenuAlone(*it);
    m_menus.clear();
    m_unopened.clear();
}

} // namespace platform::win32
