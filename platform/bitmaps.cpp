// Bitmaps loaded from the resources: each handle owns its decoded picture.

#include "platform/bitmaps.h"

#include "platform/handle_table_p.h"
#include "platform/out_of_memory_p.h"
#include "platform/resources.h"

#include <memory>

namespace {

using platform::detail::HandleKind;
using platform::detail::HandleTable;

struct Bitmap {
    // Behind pointers so ReadBitmap's answer survives the table growing.
    std::unique_ptr<const platform::Image> image;
    std::unique_ptr<const platform::Image> doubled; // null when the resources hold none that fits
};

using BitmapTable = HandleTable<Bitmap, HandleKind::Bitmap>;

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
        const platform::ImageResource* companion =
            platform::FindBitmapResource(resourceId + platform::kDoubleSizeOffset);
        std::optional<platform::DecodedPicture> picture = platform::DecodePicture(
            resource->bytes, companion ? companion->bytes : std::span<const unsigned char>(), platform::DecodeBitmapFile);
        if (!picture)
            return nullptr;
        return reinterpret_cast<HBITMAP>(Bitmaps().Add(Bitmap{std::move(picture->image), std::move(picture->doubled)}));
    });
}

BOOL DeleteObject(HBITMAP bitmap) { return Bitmaps().Remove(Value(bitmap)) ? TRUE : FALSE; }

namespace platform {

const Image* ReadBitmap(HBITMAP bitmap)
{
    const Bitmap* found = Bitmaps().Find(Value(bitmap));
    return found ? found->image.get() : nullptr;
}

const Image* ReadDoubleSizeBitmap(HBITMAP bitmap)
{
    const Bitmap* found = Bitmaps().Find(Value(bitmap));
    return found ? found->doubled.get() : nullptr;
}

std::size_t LiveBitmapCount() { return Bitmaps().LiveCount(); }

} // namespace platform
