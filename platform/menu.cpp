// The menu model: a handle table of menus, each an ordered list of entries. Popups are other
// menus named by handle; a popup keeps the list of menus holding it, which is what makes the
// cycle check and ownership cheap without walking down any tree.

#include "platform/menu.h"

#include "platform/bitmaps.h"
#include "platform/handle_table_p.h"
#include "platform/out_of_memory_p.h"
#include "platform/resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>
#include <utility>

namespace {

using platform::detail::FailureWhenOutOfMemory;
using platform::detail::HandleKind;
using platform::detail::HandleTable;

struct Entry {
    UINT flags = 0;
    UINT command = 0;
    std::uintptr_t popup = 0; // handle value; may name a popup destroyed elsewhere
    std::string text;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct Menu {
    bool bar = false;
    // A deque: builders insert every entry at position 0, which must not cost the menu's length.
    std::deque<Entry> entries;
    // One element per entry of another menu that names this one; duplicates allowed.
    std::vector<std::uintptr_t> holders;
    // While its tree is destroyed: the menu the walk came down from.
    std::uintptr_t destroyedFrom = 0;
    // Set from one count for all menus, so that a menu made later at a freed handle never
    // reads as an earlier one unchanged.
    std::uint64_t revision = 0;
};

// Marks a change to the menu's own entries, for hosts that keep what they built from it.
void Touch(Menu* menu)
{
    static std::uint64_t count = 0;
    menu->revision = ++count;
}

// The flags an entry keeps; MF_BYPOSITION only says how the call addressed it.
constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP |
                              MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_OWNERDRAW |
                              MF_SEPARATOR | MF_DEFAULT;
// What a separator reads as, whatever was set on it: it can never be chosen.
constexpr UINT kSeparatorState = MF_SEPARATOR | MF_GRAYED | MF_DISABLED;

// Each menu sits behind a pointer, so the table growing moves pointers, not entry lists.
class MenuTable {
public:
    std::uintptr_t Add(bool bar)
    {
        auto menu = std::make_unique<Menu>();
        menu->bar = bar;
        Touch(menu.get());
        return m_table.Add(std::move(menu));
    }
    Menu* Find(std::uintptr_t handle)
    {
        std::unique_ptr<Menu>* slot = m_table.Find(handle);
        return slot ? slot->get() : nullptr;
    }
    bool Remove(std::uintptr_t handle) { return m_table.Remove(handle); }
    std::size_t LiveCount() const { return m_table.LiveCount(); }

private:
    HandleTable<std::unique_ptr<Menu>, HandleKind::Menu> m_table;
};

// Never freed: other statics may still release menus while the program exits.
MenuTable& Menus()
{
    static auto* table = new MenuTable();
    return *table;
}

std::uintptr_t Value(MenuHandle menu) { return reinterpret_cast<std::uintptr_t>(menu); }
MenuHandle Handle(std::uintptr_t value) { return reinterpret_cast<MenuHandle>(value); }

Menu* Find(MenuHandle menu) { return Menus().Find(Value(menu)); }

// Null when no handle or no memory can be had.
MenuHandle NewMenu(bool bar)
{
    return FailureWhenOutOfMemory<MenuHandle>(nullptr, [bar] { return Handle(Menus().Add(bar)); });
}

// ---- [SECTION] addressing entries

struct Located {
    Menu* menu = nullptr;          // the menu that holds the entry (a nested popup by command)
    std::uintptr_t menuValue = 0;
    std::size_t index = 0;
    Entry& entry() const { return menu->entries[index]; }
};

// Depth-first, in entry order, into nested popups, with an explicit stack so the depth of the
// nesting never becomes the depth of the call stack. A popup reachable twice is searched once.
std::optional<Located> SearchByCommand(std::uintptr_t root, UINT command)
{
    struct Frame {
        std::uintptr_t menu;
        std::size_t next;
    };
    std::vector<Frame> stack{{root, 0}};
    std::unordered_set<std::uintptr_t> seen;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Menu* menu = Menus().Find(frame.menu);
        if (!menu || frame.next >= menu->entries.size()) {
            stack.pop_back();
            continue;
        }
        const std::size_t index = frame.next++;
        const Entry& entry = menu->entries[index];
        if (entry.flags & MF_POPUP) {
            // A popup's entry answers to its handle cut to 32 bits, as a 32-bit id would be.
            if (platform::detail::LowHandleBits(entry.popup) == command)
                return Located{menu, frame.menu, index};
            // Only a popup with several holders can be reached twice; only those are remembered.
            const Menu* popup = Menus().Find(entry.popup);
            if (popup && (popup->holders.size() < 2 || seen.insert(entry.popup).second))
                stack.push_back({entry.popup, 0}); // `frame` is dead from here on
            continue;
        }
        if (entry.command == command)
            return Located{menu, frame.menu, index};
    }
    return std::nullopt;
}

// Nothing is found when memory runs out on the way, so no caller has to care.
std::optional<Located> FindByCommand(std::uintptr_t root, UINT command)
{
    return FailureWhenOutOfMemory<std::optional<Located>>(std::nullopt, [&] { return SearchByCommand(root, command); });
}

// Allocates nothing by position, and by command answers nothing when memory runs out.
std::optional<Located> Locate(MenuHandle handle, UINT item, UINT flags)
{
    Menu* menu = Find(handle);
    if (!menu)
        return std::nullopt;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->entries.size())
            return std::nullopt;
        return Located{menu, Value(handle), item};
    }
    return FindByCommand(Value(handle), item);
}

// ---- [SECTION] ownership

void DropHolder(std::uintptr_t popup, std::uintptr_t holder)
{
    Menu* menu = Menus().Find(popup);
    if (!menu)
        return;
    auto it = std::find(menu->holders.begin(), menu->holders.end(), holder);
    if (it != menu->holders.end())
        menu->holders.erase(it);
}

// Whether `target` is `popup` or is held, at any distance, by `popup`: inserting `popup` into
// `target` would then close a loop. Walks up through holders only, so a tree built from the
// leaves up costs nothing here.
bool WouldCycle(std::uintptr_t target, std::uintptr_t popup)
{
    if (target == popup)
        return true;
    const Menu* start = Menus().Find(target);
    if (!start || start->holders.empty())
        return false; // the common case while a tree is built from its leaves
    std::vector<std::uintptr_t> pending{target};
    std::unordered_set<std::uintptr_t> seen{target};
    while (!pending.empty()) {
        const std::uintptr_t current = pending.back();
        pending.pop_back();
        const Menu* menu = Menus().Find(current);
        if (!menu)
            continue;
        for (std::uintptr_t holder : menu->holders) {
            if (holder == popup)
                return true;
            if (seen.insert(holder).second)
                pending.push_back(holder);
        }
    }
    return false;
}

// Destroys the menu and everything below it, one menu at a time. It allocates nothing, so it
// cannot fail half-way for want of memory: the way back up is kept in the menus on the path,
// which are destroyed anyway. Holders that survive keep an entry naming a dead handle; nothing
// to tell them.
bool DestroyTree(std::uintptr_t root)
{
    Menu* menu = Menus().Find(root);
    if (!menu)
        return false;
    menu->destroyedFrom = 0;
    std::uintptr_t current = root;
    while (current != 0) {
        menu = Menus().Find(current);
        // Entries go from the end until one holds a popup still alive, which is destroyed first.
        // A popup reached twice is dead the second time.
        std::uintptr_t below = 0;
        while (below == 0 && !menu->entries.empty()) {
            const Entry& last = menu->entries.back();
            if ((last.flags & MF_POPUP) && Menus().Find(last.popup))
                below = last.popup;
            menu->entries.pop_back();
        }
        if (below != 0) {
            Menus().Find(below)->destroyedFrom = current;
            current = below;
            continue;
        }
        const std::uintptr_t up = menu->destroyedFrom;
        Menus().Remove(current);
        current = up;
    }
    return true;
}

// Takes the entry out; a popup it named loses this menu as one of its holders.
Entry TakeEntry(const Located& at)
{
    Entry entry = std::move(at.entry());
    at.menu->entries.erase(at.menu->entries.begin() + static_cast<std::ptrdiff_t>(at.index));
    Touch(at.menu);
    if (entry.flags & MF_POPUP)
        DropHolder(entry.popup, at.menuValue);
    return entry;
}

bool IsLiveBitmapOrNull(HBITMAP bitmap) { return !bitmap || platform::ReadBitmap(bitmap); }

} // namespace

// ---- [SECTION] creation and ownership

MenuHandle CreateMenu() { return NewMenu(true); }
MenuHandle CreatePopupMenu() { return NewMenu(false); }

BOOL DestroyMenu(MenuHandle menu)
{
    const Menu* found = Find(menu);
    if (!found)
        return FALSE;
    // Menus that hold this one keep their entries, which now name a dead handle.
    return DestroyTree(Value(menu)) ? TRUE : FALSE;
}

BOOL IsMenu(MenuHandle menu) { return Find(menu) ? TRUE : FALSE; }

// ---- [SECTION] changing entries

namespace {

// No text at all (a null pointer) differs from an empty one: it makes a text entry a separator.
BOOL InsertEntry(MenuHandle menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::optional<std::string_view> text)
{
    return FailureWhenOutOfMemory(FALSE, [&]() -> BOOL {
        std::uintptr_t target = Value(menu);
        std::size_t index = 0;
        if (flags & MF_BYPOSITION) {
            Menu* found = Find(menu);
            if (!found)
                return FALSE;
            index = std::min<std::size_t>(position, found->entries.size());
        } else {
            const std::optional<Located> at = FindByCommand(target, position);
            if (!at)
                return FALSE;
            target = at->menuValue;
            index = at->index;
        }

        Entry entry;
        entry.flags = flags & kStoredFlags;
        Menu* popup = nullptr;
        // A text entry without its text is a separator, as on the original platform.
        const bool separator = (flags & MF_SEPARATOR) || (!(flags & (MF_POPUP | MF_BITMAP | MF_OWNERDRAW)) && !text);
        if (separator) {
            entry.flags = (entry.flags & ~(MF_POPUP | MF_CHECKED)) | MF_SEPARATOR;
            entry.command = static_cast<UINT>(idOrPopup); // kept, though nothing can choose it
        } else {
            if (text)
                entry.text = *text;
            if (flags & MF_POPUP) {
                popup = Menus().Find(idOrPopup);
                if (!popup || WouldCycle(target, idOrPopup))
                    return FALSE;
                entry.popup = idOrPopup;
            } else {
                entry.command = static_cast<UINT>(idOrPopup);
            }
        }
        // What may run out of memory comes first: room for the popup's note of its new holder,
        // then the entry (a deque insert changes nothing when it throws). The note itself then
        // cannot fail, so a failure leaves both menus as they were.
        if (popup && popup->holders.size() == popup->holders.capacity())
            popup->holders.reserve(2 * popup->holders.size() + 1);
        Menu* into = Menus().Find(target);
        into->entries.insert(into->entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
        Touch(into);
        if (popup)
            popup->holders.push_back(target);
        return TRUE;
    });
}

} // namespace

BOOL InsertMenuA(MenuHandle menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text)
{
    return InsertEntry(menu, position, flags, idOrPopup,
                       text ? std::optional<std::string_view>(text) : std::nullopt);
}

BOOL InsertMenuA(MenuHandle menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::string_view text)
{
    return InsertEntry(menu, position, flags, idOrPopup, text);
}

BOOL AppendMenuA(MenuHandle menu, UINT flags, UINT_PTR idOrPopup, const char* text)
{
    const Menu* found = Find(menu);
    if (!found)
        return FALSE;
    const auto end = static_cast<UINT>(std::min<std::size_t>(found->entries.size(), UINT(-1)));
    return InsertMenuA(menu, end, flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL RemoveMenu(MenuHandle menu, UINT position, UINT flags)
{
    const std::optional<Located> at = Locate(menu, position, flags);
    if (!at)
        return FALSE;
    TakeEntry(*at);
    return TRUE;
}

BOOL DeleteMenu(MenuHandle menu, UINT position, UINT flags)
{
    const std::optional<Located> at = Locate(menu, position, flags);
    if (!at)
        return FALSE;
    const Entry entry = TakeEntry(*at);
    if (entry.flags & MF_POPUP)
        DestroyTree(entry.popup);
    return TRUE;
}

// ---- [SECTION] reading entries

int GetMenuItemCount(MenuHandle menu)
{
    const Menu* found = Find(menu);
    return found ? static_cast<int>(found->entries.size()) : -1;
}

MenuHandle GetSubMenu(MenuHandle menu, int position)
{
    if (position < 0)
        return nullptr;
    const std::optional<Located> at = Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!at || !(at->entry().flags & MF_POPUP) || !Menus().Find(at->entry().popup))
        return nullptr;
    return Handle(at->entry().popup);
}

UINT GetMenuItemID(MenuHandle menu, int position)
{
    if (position < 0)
        return UINT(-1);
    const std::optional<Located> at = Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!at || (at->entry().flags & MF_POPUP))
        return UINT(-1);
    return at->entry().command;
}

int GetMenuStringA(MenuHandle menu, UINT item, char* buffer, int maxCount, UINT flags)
{
    if (buffer && maxCount > 0)
        buffer[0] = '\0';
    const std::optional<Located> at = Locate(menu, item, flags);
    if (!at)
        return 0;
    const std::string& text = at->entry().text;
    if (!buffer || maxCount == 0)
        return static_cast<int>(text.size());
    if (maxCount < 0)
        return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(maxCount) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

UINT GetMenuState(MenuHandle menu, UINT item, UINT flags)
{
    const std::optional<Located> at = Locate(menu, item, flags);
    if (!at)
        return UINT(-1);
    const Entry& entry = at->entry();
    if (entry.flags & MF_SEPARATOR)
        return entry.flags | kSeparatorState;
    if (entry.flags & MF_POPUP) {
        // The popup's entry count above the low byte of flags; not cut to the one byte the
        // original platform documents, so a long popup still reads right.
        const Menu* popup = Menus().Find(entry.popup);
        // Held below 0xFFFFFE so no count can make the failure value.
        const auto count = static_cast<UINT>(std::min<std::size_t>(popup ? popup->entries.size() : 0, 0xFFFFFE));
        return (count << 8) | (entry.flags & 0xFF);
    }
    return entry.flags;
}

// ---- [SECTION] marks and state

BOOL SetMenuItemBitmaps(MenuHandle menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    const std::optional<Located> at = Locate(menu, position, flags);
    if (!at || !IsLiveBitmapOrNull(unchecked) || !IsLiveBitmapOrNull(checked))
        return FALSE;
    at->entry().unchecked = unchecked;
    at->entry().checked = checked;
    Touch(at->menu);
    return TRUE;
}

DWORD CheckMenuItem(MenuHandle menu, UINT item, UINT check)
{
    const std::optional<Located> at = Locate(menu, item, check);
    if (!at)
        return DWORD(-1);
    Entry& entry = at->entry();
    const DWORD previous = entry.flags & MF_CHECKED;
    if (entry.flags & MF_SEPARATOR)
        return previous; // a separator shows no mark
    entry.flags = (entry.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    Touch(at->menu);
    return previous;
}

BOOL EnableMenuItem(MenuHandle menu, UINT item, UINT enable)
{
    const std::optional<Located> at = Locate(menu, item, enable);
    if (!at)
        return -1;
    Entry& entry = at->entry();
    const UINT previous = (entry.flags & MF_SEPARATOR) ? (MF_GRAYED | MF_DISABLED) : entry.flags & (MF_GRAYED | MF_DISABLED);
    entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    Touch(at->menu);
    return static_cast<BOOL>(previous);
}

// ---- [SECTION] menus from templates

namespace {

// Appends the template's entries to `bar`, popups and all; false when an entry could not be
// made. Throws std::bad_alloc when memory runs out; `bar` then holds what was made so far.
bool FillFromTemplate(MenuHandle bar, const platform::MenuTemplate& source)
{
    // Each level is queued with the popup it fills, so nesting costs heap, not stack.
    struct Work {
        const std::vector<platform::MenuTemplateItem>* items;
        MenuHandle menu;
    };
    std::vector<Work> pending{{&source.items, bar}};
    while (!pending.empty()) {
        const Work work = pending.back();
        pending.pop_back();
        for (const platform::MenuTemplateItem& item : *work.items) {
            const UINT state = item.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
            BOOL ok;
            if (item.flags & MF_SEPARATOR) {
                ok = AppendMenuA(work.menu, MF_SEPARATOR, 0, nullptr);
            } else if ((item.flags & MF_POPUP) || !item.children.empty()) {
                const MenuHandle popup = CreatePopupMenu();
                ok = popup && AppendMenuA(work.menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(popup),
                                          item.text.c_str());
                if (ok)
                    pending.push_back({&item.children, popup}); // once appended, the bar owns it
                else if (popup)
                    DestroyMenu(popup);
            } else {
                ok = AppendMenuA(work.menu, MF_STRING | state, item.command, item.text.c_str());
            }
            if (!ok)
                return false;
        }
    }
    return true;
}

} // namespace

MenuHandle LoadMenuA(int resourceId)
{
    const platform::MenuTemplate* source = platform::FindMenuTemplate(resourceId);
    if (!source)
        return nullptr;
    const MenuHandle bar = CreateMenu();
    if (!bar)
        return nullptr;
    if (!FailureWhenOutOfMemory(false, [&] { return FillFromTemplate(bar, *source); })) {
        DestroyMenu(bar); // and every popup made so far with it
        return nullptr;
    }
    return bar;
}

// ---- [SECTION] read-back

namespace platform {

std::optional<MenuEntry> ReadMenuEntry(MenuHandle menu, int position)
{
    if (position < 0)
        return std::nullopt;
    const std::optional<Located> at = Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!at)
        return std::nullopt;
    const Entry& entry = at->entry();
    return FailureWhenOutOfMemory<std::optional<MenuEntry>>(std::nullopt, [&] {
        return MenuEntry{entry.flags, entry.command, Handle(entry.popup), entry.text, entry.unchecked, entry.checked};
    });
}

std::uint64_t MenuRevision(MenuHandle menu)
{
    const Menu* found = Find(menu);
    return found ? found->revision : 0;
}

bool IsMenuBar(MenuHandle menu)
{
    const Menu* found = Find(menu);
    return found && found->bar;
}

std::size_t LiveMenuCount() { return Menus().LiveCount(); }

} // namespace platform
