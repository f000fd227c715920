#pragma once

// How far a long text may spread on the screen, for both hosts: beyond it the host shows the text
// shortened, while the model and the messages keep it whole.
namespace platform {

// A menu entry wider than this share of its screen's available width is shown shortened with an
// ellipsis, so that every entry's ball and branch arrow stay on the screen.
inline constexpr int kMenuEntryMaxScreenPercent = 50;

} // namespace platform
