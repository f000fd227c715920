#pragma once
// Icons loaded from the resources. Loading the same icon resource again gives the same shared
// handle, as on the original platform; DestroyIcon releases it for every holder.

#include "platform/images.h"
#include "platform/win_types.h"

// An icon from the current resources; null when there is none, it does not decode or memory
// runs out. Its companion drawn for twice the pixels (kDoubleSizeOffset) comes with it when
// there is one.
HICON LoadIconA(int resourceId);
// FALSE for a handle that is not a live icon.
BOOL DestroyIcon(HICON icon);

namespace platform {

// The pixels of a loaded icon; null for a bad handle. Valid until the icon is destroyed.
const Image* ReadIcon(HICON icon);
// The icon's picture drawn for twice the pixels; null when it has none or for a bad handle.
const Image* ReadDoubleSizeIcon(HICON icon);

} // namespace platform
