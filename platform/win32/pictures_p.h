#pragma once
// Private to the Win32 host: real bitmaps and icons made from the model's pictures.

#include "platform/win32/win32_api.h"
#include "platform/win_types.h"

#include <cstdint>
#include <unordered_map>

namespace platform::win32 {

// Made once per handle and kept while the host lives: menus and windows that show them may
// outlive the model's own handle.
class Pictures {
public:
    Pictures() = default;
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The bitmap with its key colour, the balls' background, made transparent, for a menu
    // entry to blend onto its own colours. None for a handle that is not a live bitmap.
    api::Bitmap MenuBitmap(HBITMAP bitmap);
    // None for a handle that is not a live icon.
    api::Icon Icon(HICON icon);

private:
    std::unordered_map<std::uintptr_t, api::Bitmap> m_bitmaps;
    std::unordered_map<std::uintptr_t, api::Icon> m_icons;
};

} // namespace platform::win32
