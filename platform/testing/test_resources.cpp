/*
 * Swaps a test's own resource set in and out, and builds small icon and bitmap files in memory,
 * byte by byte. The scope object points the current resources at its own copy of the set and puts
 * the earlier pointer back when it ends. The two file makers work out row sizes and total lengths
 * first, then append headers and pixels in file order through the little-endian writers, so the
 * size fields have to agree with the bytes that follow them.
 */
#include "platform/testing/test_resources.h"

#include <cstdint>

namespace platform::testing {

ScopedResources::ScopedResources(const ResourceSet& set)
    : m_set(set), m_previous(CurrentResources())
{
    // Installs the member copy, not the caller's object, so the pointer stays valid as long as
    // this object lives.
    SetResources(&m_set);
}

ScopedResources::~ScopedResources()
{
    // If another set has been installed since, it stays current.
    if (CurrentResources() == &m_set)
        SetResources(m_previous);
}

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

} // namespace

std::vector<unsigned char> MakeIconFile(int size, COLORREF color)
{
    const auto n = static_cast<std::uint32_t>(size);
    // Rows are padded to 32 bits: at size 20, 80 bits of colour take 12 bytes and 20 bits of mask
    // take 4.
    const std::uint32_t xorStride = ((n * 4 + 31) / 32) * 4;
    const std::uint32_t andStride = ((n + 31) / 32) * 4;
    const std::uint32_t imageBytes = 40 + 16 * 4 + xorStride * n + andStride * n;

    std::vector<unsigned char> out;
    // Directory: one icon image.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // A side has one byte here, in which 0 stands for 256.
    out.push_back(static_cast<unsigned char>(n >= 256 ? 0 : n));
    out.push_back(static_cast<unsigned char>(n >= 256 ? 0 : n));
    out.push_back(16);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, imageBytes);
    // The image follows the 6-byte header and one 16-byte entry.
    Put32(out, 22);
    // BITMAPINFOHEADER: the height counts the colour image and the mask together.
    Put32(out, 40);
    Put32(out, n);
    Put32(out, 2 * n);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    Put32(out, xorStride * n + andStride * n);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0);
    // Palette: entry 1 is the colour, the rest black.
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = i == 1 ? color : 0;
        out.push_back(static_cast<unsigned char>(GetBValue(c)));
        out.push_back(static_cast<unsigned char>(GetGValue(c)));
        out.push_back(static_cast<unsigned char>(GetRValue(c)));
        out.push_back(0);
    }
    for (std::uint32_t row = 0; row < n; ++row) {
        // Two pixels share a byte, so 0x11 is palette entry 1 twice; size 5 gives three such bytes
        // and one of padding.
        for (std::uint32_t b = 0; b < xorStride; ++b)
            out.push_back(b < (n + 1) / 2 ? 0x11 : 0x00);
    }
    // Clear mask bits leave the pixels opaque.
    out.insert(out.end(), static_cast<std::size_t>(andStride) * n, 0x00);
    return out;
}

std::vector<unsigned char> MakeBitmapFile(int width, int height, COLORREF color)
{
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // Three bytes a pixel, rounded up to 4: width 3 needs 9 and takes 12.
    const std::uint32_t stride = (w * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = stride * h;

    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 14 + 40 + pixelBytes);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (std::uint32_t row = 0; row < h; ++row) {
        for (std::uint32_t x = 0; x < w; ++x) {
            out.push_back(static_cast<unsigned char>(GetBValue(color)));
            out.push_back(static_cast<unsigned char>(GetGValue(color)));
            out.push_back(static_cast<unsigned char>(GetRValue(color)));
        }
        out.insert(out.end(), stride - w * 3, 0);
    }
    return out;
}

} // namespace platform::testing
