/*
 * Turns the model's images into real bitmaps and icons on first request and keeps each in a map
 * under its handle's value. Both lookups read the model before the map, so a handle that no longer
 * reads gives none even while its picture is still held. The destructor frees what the maps hold.
 */
#include "platform/win32/pictures_p.h"

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/images.h"

#include <algorithm>
#include <vector>

namespace platform::win32 {

namespace {

std::uintptr_t Key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

} // namespace

Pictures::~Pictures()
{
    for (const auto& [handle, bitmap] : m_bitmaps)
        api::DeleteBitmap(bitmap);
    for (const auto& [handle, icon] : m_icons)
        api::DestroyIcon(icon);
}

// Handles are never handed out again, so one made for a handle stays right for it.
api::Bitmap Pictures::MenuBitmap(HBITMAP bitmap)
{
    const Image* image = ReadBitmap(bitmap);
    if (!image)
        return api::Bitmap::None;
    if (auto it = m_bitmaps.find(Key(bitmap)); it != m_bitmaps.end())
        return it->second;
    std::vector<std::uint32_t> pixels = image->pixels;
    // Works on a copy, so the model's image keeps its key colour; matching pixels become 0, which
    // has no alpha.
    std::replace(pixels.begin(), pixels.end(), kBitmapKeyColour, std::uint32_t{0});
    const api::Bitmap made = api::CreateBitmap(image->width, image->height, pixels);
    // A failure is not stored, so the next request tries again.
    if (made != api::Bitmap::None)
        m_bitmaps.emplace(Key(bitmap), made);
    return made;
}

api::Icon Pictures::Icon(HICON icon)
{
    const Image* image = ReadIcon(icon);
    if (!image)
        return api::Icon::None;
    if (auto it = m_icons.find(Key(icon)); it != m_icons.end())
        return it->second;
    const api::Icon made = api::CreateIcon(image->width, image->height, image->pixels);
    if (made != api::Icon::None)
        m_icons.emplace(Key(icon), made);
    return made;
}

} // namespace platform::win32
