// Icons loaded from the resources, one shared handle per resource, so a dialog may load its
// icon freely; after DestroyIcon the next load decodes it afresh.

#include "platform/icons.h"

#include "platform/handle_table_p.h"
#include "platform/out_of_memory_p.h"
#include "platform/resources.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using platform::detail::HandleKind;
using platform::detail::HandleTable;

struct Icon {
    std::unique_ptr<const platform::Image> image; // behind a pointer: ReadIcon's answer stays put
    std::pair<const unsigned char*, std::size_t> source;
    std::vector<unsigned char> bytes; // what was decoded, in case other bytes took its place
};

struct IconStore {
    HandleTable<Icon, HandleKind::Icon> table;
    // Keyed by the resource's bytes, so a different resource set never shares an old icon.
    std::map<std::pair<const unsigned char*, std::size_t>, std::uintptr_t> shared;
};

// Never freed: other statics may still release icons while the program exits.
IconStore& Icons()
{
    static auto* store = new IconStore();
    return *store;
}

std::uintptr_t Value(HICON icon) { return reinterpret_cast<std::uintptr_t>(icon); }

} // namespace

HICON LoadIconA(int resourceId)
{
    const platform::ImageResource* resource = platform::FindIconResource(resourceId);
    if (!resource)
        return nullptr;
    return platform::detail::FailureWhenOutOfMemory<HICON>(nullptr, [&]() -> HICON {
        IconStore& store = Icons();
        const std::pair key{resource->bytes.data(), resource->bytes.size()};
        if (auto it = store.shared.find(key); it != store.shared.end()) {
            const Icon* cached = store.table.Find(it->second);
            if (cached && std::equal(cached->bytes.begin(), cached->bytes.end(), resource->bytes.begin(),
                                     resource->bytes.end()))
                return reinterpret_cast<HICON>(it->second);
            store.shared.erase(it);
        }
        std::optional<platform::Image> image = platform::DecodeIconFile(resource->bytes);
        if (!image)
            return nullptr;
        const std::uintptr_t handle =
            store.table.Add(Icon{std::make_unique<const platform::Image>(std::move(*image)), key,
                                 {resource->bytes.begin(), resource->bytes.end()}});
        if (!handle)
            return nullptr;
        try {
            store.shared[key] = handle;
        } catch (const std::bad_alloc&) {
            store.table.Remove(handle); // an icon nobody shares would be loaded twice
            throw;
        }
        return reinterpret_cast<HICON>(handle);
    });
}

BOOL DestroyIcon(HICON icon)
{
    IconStore& store = Icons();
    const Icon* found = store.table.Find(Value(icon));
    if (!found)
        return FALSE;
    if (auto it = store.shared.find(found->source); it != store.shared.end() && it->second == Value(icon))
        store.shared.erase(it);
    store.table.Remove(Value(icon));
    return TRUE;
}

namespace platform {

const Image* ReadIcon(HICON icon)
{
    const Icon* found = Icons().table.Find(Value(icon));
    return found ? found->image.get() : nullptr;
}

} // namespace platform
