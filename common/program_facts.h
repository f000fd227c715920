#pragma once
// What the program does with a loaded tree, told once for the program and for the tools that
// report on files before the program sees them: which function keywords run an action, and
// which item numbers the dialog's commands reach.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Item commands reach the dialog for the items numbered 0 through ITEM_COMMAND_SPAN; items
// numbered higher still show in the menus, but choosing them does nothing.
inline constexpr int ITEM_COMMAND_SPAN = 100;

namespace ostrel {

// The actions an item's function can name; any other function gets the unknown-function report.
enum class ItemAction { Authors, FileOpen, MessageBox, None, OnPrint, PickColor, ShowFont };

struct ItemFunction {
    std::string_view keyword; // upper case, as the loader stores functions
    ItemAction action;
};

inline constexpr std::array<ItemFunction, 7> ITEM_FUNCTIONS = {{
    {"AUTHORS", ItemAction::Authors},
    {"FILE_OPEN", ItemAction::FileOpen},
    {"MESSAGE_BOX", ItemAction::MessageBox},
    {"NONE", ItemAction::None},
    {"ON_PRINT", ItemAction::OnPrint},
    {"PICK_COLOR", ItemAction::PickColor},
    {"SHOW_FONT", ItemAction::ShowFont},
}};

// The action function names: its first character picks the one keyword that can match, and the
// whole of it must then be that keyword, exactly. Empty for any other function, the empty one too.
constexpr std::optional<ItemAction> ActionOf(std::string_view function)
{
    if (function.empty())
        return std::nullopt;
    for (const ItemFunction& known : ITEM_FUNCTIONS) {
        if (known.keyword.front() == function.front())
            return known.keyword == function ? std::optional(known.action) : std::nullopt;
    }
    return std::nullopt;
}

// The first character is what tells the keywords apart.
static_assert([] {
    for (std::size_t i = 0; i < ITEM_FUNCTIONS.size(); ++i) {
        for (std::size_t j = i + 1; j < ITEM_FUNCTIONS.size(); ++j) {
            if (ITEM_FUNCTIONS[i].keyword.front() == ITEM_FUNCTIONS[j].keyword.front())
                return false;
        }
    }
    return true;
}());

} // namespace ostrel
