// The installed resource set and the lookups over it.

#include "platform/resources.h"

#include <algorithm>

namespace {

const platform::ResourceSet* g_resources = nullptr;

// First match wins, as a resource compiler would keep only one of two equal numbers anyway.
template <typename T>
const T* FindById(std::span<const T> items, int id)
{
    auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

} // namespace

namespace platform {

void SetResources(const ResourceSet* resources) { g_resources = resources; }
const ResourceSet* CurrentResources() { return g_resources; }

const DialogTemplate* FindDialogTemplate(int id)
{
    return g_resources ? FindById(g_resources->dialogs, id) : nullptr;
}

const MenuTemplate* FindMenuTemplate(int id)
{
    return g_resources ? FindById(g_resources->menus, id) : nullptr;
}

std::optional<std::string> FindString(int id)
{
    const StringResource* found = g_resources ? FindById(g_resources->strings, id) : nullptr;
    if (!found)
        return std::nullopt;
    return found->text;
}

const ImageResource* FindBitmapResource(int id)
{
    return g_resources ? FindById(g_resources->bitmaps, id) : nullptr;
}

const ImageResource* FindIconResource(int id)
{
    return g_resources ? FindById(g_resources->icons, id) : nullptr;
}

} // namespace platform
