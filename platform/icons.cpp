// Icons loaded from the resources, one shared handle per resource, so a dialog may load its
// icon freely; after DestroyIcon the next load decodes it afresh.

#include "platform/icons.h"

#include "platform/handle_table_p.h"
#include "platform/out_of_memory_p.h"
#include "platform/resources.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

using platform::detail::HandleKind;
using platform::detail::HandleTable;

using Bytes = std::span<const unsigned char>;
// The bytes of an icon resource and of its double-size companion (empty when there is none).
using Source = std::array<std::pair<const unsigned char*, std::size_t>, 2>;

struct Icon {
    // Behind pointers: ReadIcon's answer stays put.
    std::unique_ptr<const platform::Image> image;
    std::unique_ptr<const platform::Image> doubled;
    Source source;
    // What was decoded, in case other bytes took its place.
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> companionBytes;
};

bool Same(const std::vector<unsigned char>& kept, Bytes bytes)
{
    return std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end());
}

struct IconStore {
    HandleTable<Icon, HandleKind::Icon> table;
    // Keyed by the resources' bytes, so a different resource set never shares an old icon.
    std::map<Source, std::uintptr_t> shared;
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
        const platform::ImageResource* companion =
            platform::FindIconResource(resourceId + platform::kDoubleSizeOffset);
        const Bytes companionBytes = companion ? companion->bytes : Bytes();
        IconStore& store = Icons();
        const Source key{{{resource->bytes.data(), resource->bytes.size()},
                          {companionBytes.data(), companionBytes.size()}}};
        if (auto it = store.shared.find(key); it != store.shared.end()) {
            const Icon* cached = store.table.Find(it->second);
            if (cached && Same(cached->bytes, resource->bytes) && Same(cached->companionBytes, companionBytes))
                return reinterpret_cast<HICON>(it->second);
            store.shared.erase(it);
        }
        std::optional<platform::DecodedPicture> picture =
            platform::DecodePicture(resource->bytes, companionBytes, platform::DecodeIconFile);
        if (!picture)
            return nullptr;
        Icon icon{std::move(picture->image), std::move(picture->doubled), key,
                  {resource->bytes.begin(), resource->bytes.end()}, {companionBytes.begin(), companionBytes.end()}};
        const std::uintptr_t handle = store.table.Add(std::move(icon));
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

const Image* ReadDoubleSizeIcon(HICON icon)
{
    const Icon* found = Icons().table.Find(Value(icon));
    return found ? found->doubled.get() : nullptr;
}

} // namespace platform
