#pragma once
// Private to the menu component: the strings of a tree being loaded.

#include <string_view>

#include "menu/byte_string.h"

namespace ostrel::menu_detail {

class ByteStringAccess {
public:
    // A copy of text cut from the node pool, beside the nodes of the tree being read, and
    // released with them: each copy of it holds the pool's chunk, not a block of its own. Where
    // nodes come from the heap (sanitizer builds), or text is too long for a pool block, it is a
    // heap string like any other. Strings set later, by hand, come from the heap, so that a tree
    // edited for long does not keep whole chunks for a few strings.
    static CByteString Pooled(std::string_view text);
};

} // namespace ostrel::menu_detail
