#include "platform/win32/pictures_p.h"

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/images.h"

#include <algorithm>
#include <vector>

namespace platform::win32 {

namespace {

// 96 dots per inch is the scale of one; from one and a half on, the drawing for two is nearer.
constexpr int kDoubledFromDpi = 96 * 3 / 2;

std::uintptr_t Handle(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

} // namespace

Pictures::~Pictures()
{
    for (const auto& [key, bitmap] : m_bitmaps)
        api::DeleteBitmap(bitmap);
    for (const auto& [key, icon] : m_icons)
        api::DestroyIcon(icon);
}

void Pictures::SetDotsPerInch(int dpi) { m_doubled = dpi >= kDoubledFromDpi; }

// Handles are never handed out again, so one made for a handle stays right for it.
api::Bitmap Pictures::MenuBitmap(HBITMAP bitmap)
{
    const Image* image = ReadBitmap(bitmap);
    if (!image)
        return api::Bitmap::None;
    const Image* doubled = m_doubled ? ReadDoubleSizeBitmap(bitmap) : nullptr;
    const Key key{Handle(bitmap), doubled != nullptr};
    if (auto it = m_bitmaps.find(key); it != m_bitmaps.end())
        return it->second;
    if (doubled)
        image = doubled;
    std::vector<std::uint32_t> pixels = image->pixels;
    std::replace(pixels.begin(), pixels.end(), kBitmapKeyColour, std::uint32_t{0});
    const api::Bitmap made = api::CreateBitmap(image->width, image->height, pixels);
    if (made != api::Bitmap::None)
        m_bitmaps.emplace(key, made);
    return made;
}

api::Icon Pictures::Icon(HICON icon, IconSize size)
{
    const Image* image = ReadIcon(icon);
    if (!image)
        return api::Icon::None;
    // The small icon is half the large one's size: at twice the scale, the drawing for one.
    const Image* doubled = m_doubled && size == IconSize::Large ? ReadDoubleSizeIcon(icon) : nullptr;
    const Key key{Handle(icon), doubled != nullptr};
    if (auto it = m_icons.find(key); it != m_icons.end())
        return it->second;
    if (doubled)
        image = doubled;
    const api::Icon made = api::CreateIcon(image->width, image->height, image->pixels);
    if (made != api::Icon::None)
        m_icons.emplace(key, made);
    return made;
}

} // namespace platform::win32
