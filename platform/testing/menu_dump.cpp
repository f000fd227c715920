/*
 * Copies a live menu into plain values and writes such a copy as text. SnapshotMenu checks the
 * handle and Snapshot fills the tree; Dump then walks it, building each line from Quote, Ball and
 * State. Flags and texts stay as they were when copied, but bitmaps are held as handles, so
 * MarkName reads them when the dump is made. Destroying a bitmap between the two steps therefore
 * changes the text.
 */
#include "platform/testing/menu_dump.h"

#include "platform/bitmaps.h"
#include "platform/images.h"
#include "platform/resources.h"

#include <cstdio>
#include <optional>

namespace platform::testing {

namespace {

// Appends the entries to `out`. `depthLeft` counts the popup levels that may still be opened: with
// 0, a popup is kept with `popup` set and no children.
void Snapshot(MenuHandle menu, int depthLeft, MenuSnapshot& out)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const std::optional<MenuEntry> entry = ReadMenuEntry(menu, i);
        // An entry that cannot be read is left out, so positions in the snapshot may then differ
        // from those in the menu.
        if (!entry)
            continue;
        MenuItemSnapshot item;
        item.flags = entry->flags;
        item.command = entry->command;
        item.text = entry->text;
        item.uncheckedBitmap = entry->uncheckedBitmap;
        item.checkedBitmap = entry->checkedBitmap;
        item.popup = entry->IsPopup();
        // Depth is bounded by the caller's limit, so this recursion is too.
        if (item.popup && depthLeft > 0)
            Snapshot(entry->popup, depthLeft - 1, item.children);
        out.push_back(std::move(item));
    }
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and print sign-extended; as
        // unsigned it gives \xE9.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Ball(const MenuItemSnapshot& item, const BitmapNamer& nameBitmap)
{
    std::string ball = MarkName(item.uncheckedBitmap, nameBitmap);
    // Handles are compared, not names: two bitmaps with the same pixels can give "green/green",
    // and a mark on the checked side alone gives "none/green".
    if (item.checkedBitmap != item.uncheckedBitmap)
        ball += "/" + MarkName(item.checkedBitmap, nameBitmap);
    return ball;
}

std::string State(UINT flags)
{
    static constexpr struct {
        UINT bit;
        const char* name;
    } kNamed[] = {
        {MF_CHECKED, "checked"},         {MF_GRAYED, "grayed"},       {MF_DISABLED, "disabled"},
        {MF_MENUBARBREAK, "menubarbreak"}, {MF_MENUBREAK, "menubreak"}, {MF_OWNERDRAW, "ownerdraw"},
        {MF_HILITE, "hilite"},           {MF_DEFAULT, "default"},
    };
    std::string out;
    // What kind of entry it is shows in the line's first word already.
    UINT rest = flags & ~(MF_POPUP | MF_SEPARATOR);
    // The table's order fixes the order of the words, so the same flags give the same text. Each
    // named bit is cleared from `rest`, and what remains is printed in hex.
    for (const auto& named : kNamed) {
        if (rest & named.bit) {
            out += ' ';
            out += named.name;
            rest &= ~named.bit;
        }
    }
    if (rest != 0) {
        char hex[24];
        std::snprintf(hex, sizeof hex, " flags=0x%04X", rest);
        out += hex;
    }
    return out;
}

void Dump(const MenuSnapshot& menu, const BitmapNamer& nameBitmap, const std::string& indent,
          std::string& out)
{
    for (const MenuItemSnapshot& item : menu) {
        const bool marked = item.uncheckedBitmap != nullptr || item.checkedBitmap != nullptr;
        out += indent;
        // Popup is tested before separator, so an entry with both flags still prints its children.
        if (item.popup)
            out += "popup " + Quote(item.text);
        else if (item.IsSeparator())
            out += "separator";
        else
            out += "item " + std::to_string(item.command) + " " + Quote(item.text);
        if (marked || (!item.popup && !item.IsSeparator()))
            out += " " + Ball(item, nameBitmap);
        out += State(item.flags);
        // An empty popup and one cut off by the depth limit look alike here: a "{" line followed
        // directly by "}".
        if (item.popup) {
            out += " {\n";
            Dump(item.children, nameBitmap, indent + "  ", out);
            out += indent + "}";
        }
        out += '\n';
    }
}

} // namespace

MenuSnapshot SnapshotMenu(MenuHandle menu, int maxDepth)
{
    MenuSnapshot snapshot;
    if (IsMenu(menu))
        Snapshot(menu, maxDepth, snapshot);
    return snapshot;
}

// The result points into `menu`, so it is valid only while that snapshot lives unchanged. Disabled
// entries are found too, and an entry inside an earlier popup wins over a later one at the top
// level.
const MenuItemSnapshot* FindCommand(const MenuSnapshot& menu, UINT command)
{
    for (const MenuItemSnapshot& item : menu) {
        if (!item.popup && !item.IsSeparator() && item.command == command)
            return &item;
        if (item.popup) {
            if (const MenuItemSnapshot* found = FindCommand(item.children, command))
                return found;
        }
    }
    return nullptr;
}

BitmapNamer ResourceBitmapNamer(std::vector<std::pair<int, std::string>> names)
{
    // The namer owns its list but looks up and decodes the resources afresh at each call, so it
    // follows a later SetResources.
    return [names = std::move(names)](HBITMAP bitmap) -> std::string {
        const Image* image = ReadBitmap(bitmap);
        if (image == nullptr)
            return {};
        for (const auto& [id, name] : names) {
            const ImageResource* resource = FindBitmapResource(id);
            // A number absent from the current set is passed over, as are bytes that do not
            // decode, so later names still get their turn.
            if (resource == nullptr)
                continue;
            const std::optional<Image> decoded = DecodeBitmapFile(resource->bytes);
            if (decoded && decoded->width == image->width && decoded->height == image->height &&
                decoded->pixels == image->pixels)
                return name;
        }
        return {};
    };
}

std::string MarkName(HBITMAP bitmap, const BitmapNamer& nameBitmap)
{
    if (bitmap == nullptr)
        return "none";
    // Checked before the namer runs, so the namer is called from here only with a handle that can
    // be read.
    if (ReadBitmap(bitmap) == nullptr)
        return "dead";
    // Calling an empty std::function would throw, hence the test; without a namer the answer is
    // "bitmap".
    std::string name = nameBitmap ? nameBitmap(bitmap) : std::string();
    return name.empty() ? "bitmap" : name;
}

std::string DumpMenu(const MenuSnapshot& menu, const BitmapNamer& nameBitmap)
{
    std::string out;
    Dump(menu, nameBitmap, "", out);
    return out;
}

std::string DumpMenu(MenuHandle menu, const BitmapNamer& nameBitmap)
{
    return DumpMenu(SnapshotMenu(menu), nameBitmap);
}

} // namespace platform::testing
