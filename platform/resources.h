#pragma once
// Resources addressed by number, as a program's resource script would hold them. The program
// installs its own set once at start-up; tests may install a set of their own.

#include "platform/win_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ControlKind { PushButton, DefPushButton, GroupBox, StaticText, Icon };

struct DialogControl {
    ControlKind kind = ControlKind::StaticText;
    int id = -1;            // -1 for controls nobody addresses (IDC_STATIC)
    std::string text;       // for Icon: empty, the picture is `iconId`
    int iconId = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;        // WS_* | BS_* / SS_* bits as a resource script gives them
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;
    std::string fontFace;
    int fontPoints = 0;
    int menuId = 0;         // 0: no menu bar
    std::vector<DialogControl> controls;
};

struct MenuTemplateItem {
    std::string text;
    UINT command = 0;       // ignored for popups and separators
    UINT flags = 0;         // MF_SEPARATOR, MF_CHECKED, MF_GRAYED; MF_POPUP when children follow
    std::vector<MenuTemplateItem> children;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuTemplateItem> items; // the top level: a menu bar's entries
};

struct StringResource {
    int id = 0;
    std::string text;
};

// An image resource holds the bytes of its file (.bmp for bitmaps, .ico for icon groups).
// Bitmap or icon N may have a companion numbered N + kDoubleSizeOffset: the same picture drawn
// at twice its width and height, which a host shows in N's place on a screen of two device
// pixels a point. The program loads N; the companion never replaces N's own picture.
inline constexpr int kDoubleSizeOffset = 1000;

struct ImageResource {
    int id = 0;
    std::span<const unsigned char> bytes;
};

struct ResourceSet {
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const StringResource> strings;
    std::span<const ImageResource> bitmaps;
    std::span<const ImageResource> icons;
};

// The set lookups use from now on; null clears it. The set must outlive its use.
void SetResources(const ResourceSet* resources);
const ResourceSet* CurrentResources();

// Lookups in the current set; null / nullopt when the set or the number is absent.
const DialogTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenuTemplate(int id);
std::optional<std::string> FindString(int id);
const ImageResource* FindBitmapResource(int id);
const ImageResource* FindIconResource(int id);

} // namespace platform
