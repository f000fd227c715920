// Bitmaps loaded from the resources: each handle owns its decoded picture.

#include "platform/bitmaps.h"

#include "platform/handle_table_p.h"
#include "platform/out_of_memory_p.h"
#include "platform/resources.h"

#include <memory>

namespace {

using platform::detail::HandleKind;
using platform::detail::HandleTable;

// The picture sits behind a pointer so ReadBitmap's answer survives the table growing.
using BitmapTable = HandleTable<std::unique_ptr<const platform::Image>, HandleKind::Bitmap>;

// Never freed: other statics may still release bitmaps while the program exits.
BitmapTable& Bitmaps()
{
    static auto* table = new BitmapTable();
    return *table;
}

std::uintptr_t Value(HBITMAP bitmap) { return reinterpret_cast<std::uintptr_t>(bitmap); }

} // namespace

HBITMAP LoadBitmapA(int resourceId)
{
    const platform::ImageResource* resource = platform::FindBitmapResource(resourceId);
    if (!resource)
        return nullptr;
    return platform::detail::FailureWhenOutOfMemory<HBITMAP>(nullptr, [&]() -> HBITMAP {
        std::optional<platform::Image> image = platform::DecodeBitmapFile(resource->bytes);
        if (!image)
            return nullptr;
        return reinterpret_cast<HBITMAP>(
            Bitmaps().Add(std::make_unique<const platform::Image>(std::move(*image))));
    });
}

BOOL DeleteObject(HBITMAP bitmap) { return Bitmaps().Remove(Value(bitmap)) ? TRUE : FALSE; }

namespace platform {

const Image* ReadBitmap(HBITMAP bitmap)
{
    const auto* slot = Bitmaps().Find(Value(bitmap));
    return slot ? slot->get() : nullptr;
}

std::size_t LiveBitmapCount() { return Bitmaps().LiveCount(); }

} // namespace platform
