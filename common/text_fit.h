#pragma once
// Long texts fitted into the room a host's system-drawn boxes and menus give them, for a host
// whose system draws the text itself: only what is drawn is shortened, the text stays whole
// wherever else it goes.

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// The width of a text as drawn, in the caller's units (pixels of the font it is drawn in).
using TextMeasure = std::function<int(std::u16string_view)>;

inline constexpr char16_t kEllipsis = u'\u2026';

// The text when it measures no wider than `width`; else its longest start that, followed by an
// ellipsis, does (the ellipsis alone when none does). A surrogate pair is never cut.
std::u16string ShortenToWidth(std::u16string_view text, int width, const TextMeasure& measure);

// The text broken into lines no wider than `width`, joined by '\n': each of its lines wrapped at
// spaces, a word too wide for a line broken within it. At most `maxLines` lines (at least one):
// when more would follow, the last one kept ends in an ellipsis.
std::u16string WrapToBox(std::u16string_view text, int width, int maxLines, const TextMeasure& measure);

} // namespace ostrel
