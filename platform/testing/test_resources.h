#pragma once
// Small helpers for tests that need resources of their own.

#include "platform/resources.h"
#include "platform/win_types.h"

#include <vector>

namespace platform::testing {

// Installs `set` as the current resources for its lifetime, then puts back the previous set.
// The set's contents must outlive this object.
class ScopedResources {
public:
    explicit ScopedResources(const ResourceSet& set);
    ~ScopedResources();
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

private:
    ResourceSet m_set;
    const ResourceSet* m_previous = nullptr;
};

// The bytes of a .ico file with one square 16-colour image of `size` pixels filled with
// `color`, fully opaque.
std::vector<unsigned char> MakeIconFile(int size, COLORREF color);

// The bytes of a 24-bit .bmp file of `width` x `height` pixels filled with `color`.
std::vector<unsigned char> MakeBitmapFile(int width, int height, COLORREF color);

} // namespace platform::testing
