#pragma once
// Bitmaps loaded from the resources. Each handle owns its decoded picture until DeleteObject.

#include "platform/images.h"
#include "platform/win_types.h"

#include <cstddef>

// A bitmap from the current resources; null when there is none, it does not decode or memory
// runs out. Its companion drawn for twice the pixels (kDoubleSizeOffset) comes with it when
// there is one.
HBITMAP LoadBitmapA(int resourceId);
// Releases the bitmap; FALSE for a handle that is not a live bitmap.
BOOL DeleteObject(HBITMAP bitmap);

namespace platform {

// The pixels of a loaded bitmap; null for a bad handle. Valid until the bitmap is deleted.
const Image* ReadBitmap(HBITMAP bitmap);
// The bitmap's picture drawn for twice the pixels; null when it has none or for a bad handle.
const Image* ReadDoubleSizeBitmap(HBITMAP bitmap);
// How many bitmaps are alive: a test's check that nothing leaked.
std::size_t LiveBitmapCount();

} // namespace platform
