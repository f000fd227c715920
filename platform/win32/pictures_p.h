#pragma once
// Private to the Win32 host: real bitmaps and icons made from the model's pictures.

#include "platform/win32/win32_api.h"
#include "platform/win_types.h"

#include <cstdint>
#include <map>
#include <utility>

namespace platform::win32 {

// Which icon a window shows where: the small one in its caption and the taskbar, the large one
// everywhere else (Alt+Tab, an icon control, a minimised window's painting).
enum class IconSize { Large, Small };

// Made once per handle and drawing and kept while the host lives: menus and windows that show
// them may outlive the model's own handle.
class Pictures {
public:
    Pictures() = default;
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The scale of the window the pictures made from now on are for: from 1.5 times 96 dots
    // per inch on, they are made from the drawing for twice the pixels where there is one.
    void SetDotsPerInch(int dpi);

    // The bitmap with its key colour, the balls' background, made transparent, for a menu
    // entry to blend onto its own colours. None for a handle that is not a live bitmap.
    api::Bitmap MenuBitmap(HBITMAP bitmap);
    // None for a handle that is not a live icon.
    api::Icon Icon(HICON icon, IconSize size = IconSize::Large);

private:
    using Key = std::pair<std::uintptr_t, bool>; // the handle, and whether the double drawing
    bool m_doubled = false;
    std::map<Key, api::Bitmap> m_bitmaps;
    std::map<Key, api::Icon> m_icons;
};

} // namespace platform::win32
