// Decoders for the two picture formats our resources use: Windows bitmap files and icon files
// whose images are bitmaps with an AND mask. Every read goes through a bounds-checked reader,
// and every size taken from a header is checked against the bytes actually there before use.

#include "platform/images.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// ---- [SECTION] bounded reading

class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

    std::size_t size() const { return m_bytes.size(); }
    bool Has(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::optional<std::uint32_t> U8(std::uint64_t at) const { return Little(at, 1); }
    std::optional<std::uint32_t> U16(std::uint64_t at) const { return Little(at, 2); }
    std::optional<std::uint32_t> U32(std::uint64_t at) const { return Little(at, 4); }
    std::optional<std::int64_t> I32(std::uint64_t at) const
    {
        const std::optional<std::uint32_t> v = U32(at);
        if (!v)
            return std::nullopt;
        return static_cast<std::int64_t>(static_cast<std::int32_t>(*v));
    }
    // Only after Has(at, 1) was checked for the range being read.
    unsigned char operator[](std::uint64_t at) const { return m_bytes[static_cast<std::size_t>(at)]; }

private:
    std::optional<std::uint32_t> Little(std::uint64_t at, unsigned width) const
    {
        if (!Has(at, width))
            return std::nullopt;
        std::uint32_t v = 0;
        for (unsigned i = 0; i < width; ++i)
            v |= std::uint32_t{m_bytes[static_cast<std::size_t>(at + i)]} << (8 * i);
        return v;
    }

    std::span<const unsigned char> m_bytes;
};

// ---- [SECTION] device-independent bitmaps

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
// Generous for resources, small enough that a lying header cannot ask for gigabytes.
constexpr std::int64_t kMaxSide = 1 << 15;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

enum class Layout {
    File, // a bitmap file: pixels where the file header says; height < 0 means top row first
    Icon, // an icon image: pixels right after the palette, then the AND mask; height doubled
};

struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // as stored
    std::uint32_t bitCount = 0;
    std::uint32_t paletteCount = 0;
    std::uint32_t paletteEntrySize = 4;
};

std::optional<DibHeader> ReadDibHeader(const Reader& in, std::uint64_t at)
{
    DibHeader h;
    const std::optional<std::uint32_t> size = in.U32(at);
    if (!size || !in.Has(at, *size))
        return std::nullopt;
    h.headerSize = *size;
    std::uint32_t planes = 0;
    std::uint32_t used = 0;
    if (h.headerSize == kCoreHeaderSize) {
        h.width = *in.U16(at + 4);
        h.height = *in.U16(at + 6);
        planes = *in.U16(at + 8);
        h.bitCount = *in.U16(at + 10);
        h.paletteEntrySize = 3;
    } else if (h.headerSize >= kInfoHeaderSize) {
        h.width = *in.I32(at + 4);
        h.height = *in.I32(at + 8);
        planes = *in.U16(at + 12);
        h.bitCount = *in.U16(at + 14);
        if (*in.U32(at + 16) != kCompressionNone)
            return std::nullopt; // run-length and bit-field forms are not ours
        used = *in.U32(at + 32);
    } else {
        return std::nullopt;
    }
    if (planes != 1)
        return std::nullopt;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8: {
        const std::uint32_t full = 1u << h.bitCount;
        if (used > full)
            return std::nullopt;
        h.paletteCount = used ? used : full;
        break;
    }
    case 24:
    case 32:
        h.paletteCount = used; // an optional table for palette displays; skipped
        break;
    default:
        return std::nullopt;
    }
    return h;
}

// Decodes `height` rows of `width` pixels starting at `pixels`; the palette, if any, at
// `palette`. `mask` is the AND mask's offset for icons (0: none).
std::optional<platform::Image> DecodePixels(const Reader& in, const DibHeader& h, std::int64_t width,
                                            std::int64_t height, bool topDown, std::uint64_t palette,
                                            std::uint64_t pixels, std::uint64_t mask)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return std::nullopt;
    const auto w = static_cast<std::uint64_t>(width);
    const auto rows = static_cast<std::uint64_t>(height);
    const std::uint64_t stride = (w * h.bitCount + 31) / 32 * 4;
    if (!in.Has(pixels, stride * rows))
        return std::nullopt;
    const std::uint64_t maskStride = (w + 31) / 32 * 4;
    if (mask && !in.Has(mask, maskStride * rows))
        return std::nullopt;

    std::array<std::uint32_t, 256> colours{};
    if (h.bitCount <= 8) {
        if (!in.Has(palette, std::uint64_t{h.paletteCount} * h.paletteEntrySize))
            return std::nullopt;
        for (std::uint32_t i = 0; i < h.paletteCount; ++i) {
            const std::uint64_t e = palette + std::uint64_t{i} * h.paletteEntrySize;
            colours[i] = 0xFF000000u | (std::uint32_t{in[e + 2]} << 16) | (std::uint32_t{in[e + 1]} << 8) | in[e];
        }
    }

    platform::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(w * rows));
    bool anyAlpha = false;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const std::uint64_t sourceRow = topDown ? y : rows - 1 - y;
        const std::uint64_t row = pixels + sourceRow * stride;
        std::uint32_t* out = image.pixels.data() + y * w;
        for (std::uint64_t x = 0; x < w; ++x) {
            std::uint32_t argb;
            if (h.bitCount <= 8) {
                const std::uint64_t bit = x * h.bitCount;
                const unsigned byte = in[row + bit / 8];
                const unsigned shift = 8 - h.bitCount - static_cast<unsigned>(bit % 8);
                const unsigned index = (byte >> shift) & ((1u << h.bitCount) - 1);
                if (index >= h.paletteCount)
                    return std::nullopt; // a pixel naming a colour the table lacks
                argb = colours[index];
            } else if (h.bitCount == 24) {
                const std::uint64_t p = row + x * 3;
                argb = 0xFF000000u | (std::uint32_t{in[p + 2]} << 16) | (std::uint32_t{in[p + 1]} << 8) | in[p];
            } else {
                const std::uint64_t p = row + x * 4;
                argb = (std::uint32_t{in[p + 3]} << 24) | (std::uint32_t{in[p + 2]} << 16) |
                       (std::uint32_t{in[p + 1]} << 8) | in[p];
                anyAlpha = anyAlpha || in[p + 3] != 0;
            }
            out[x] = argb;
        }
    }
    // A 32-bit picture whose fourth bytes are all zero never meant them as alpha.
    if (h.bitCount == 32 && !anyAlpha) {
        for (std::uint32_t& p : image.pixels)
            p |= 0xFF000000u;
    }
    if (mask && !(h.bitCount == 32 && anyAlpha)) {
        for (std::uint64_t y = 0; y < rows; ++y) {
            const std::uint64_t row = mask + (rows - 1 - y) * maskStride;
            std::uint32_t* out = image.pixels.data() + y * w;
            for (std::uint64_t x = 0; x < w; ++x) {
                if ((in[row + x / 8] >> (7 - x % 8)) & 1)
                    out[x] = 0; // transparent
            }
        }
    }
    return image;
}

} // namespace

namespace platform {

// ---- [SECTION] bitmap files

std::optional<Image> DecodeBitmapFile(std::span<const unsigned char> bytes)
{
    constexpr std::uint64_t kFileHeaderSize = 14;
    const Reader in(bytes);
    if (!in.Has(0, kFileHeaderSize) || in[0] != 'B' || in[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixels = *in.U32(10);
    const std::optional<DibHeader> h = ReadDibHeader(in, kFileHeaderSize);
    if (!h)
        return std::nullopt;
    const std::uint64_t palette = kFileHeaderSize + h->headerSize;
    if (pixels < palette + std::uint64_t{h->paletteCount} * h->paletteEntrySize)
        return std::nullopt; // pixels said to start inside the headers
    const bool topDown = h->height < 0;
    return DecodePixels(in, *h, h->width, topDown ? -h->height : h->height, topDown, palette, pixels, 0);
}

// ---- [SECTION] icon files

std::optional<Image> DecodeIconFile(std::span<const unsigned char> bytes)
{
    constexpr std::uint64_t kDirHeaderSize = 6;
    constexpr std::uint64_t kDirEntrySize = 16;
    const Reader file(bytes);
    if (!file.Has(0, kDirHeaderSize) || *file.U16(0) != 0 || *file.U16(2) != 1)
        return std::nullopt;
    const std::uint32_t count = *file.U16(4);
    if (count == 0 || !file.Has(kDirHeaderSize, count * kDirEntrySize))
        return std::nullopt;
    const std::uint32_t length = *file.U32(kDirHeaderSize + 8);
    const std::uint32_t offset = *file.U32(kDirHeaderSize + 12);
    if (!file.Has(offset, length))
        return std::nullopt;

    // The image is read within its own bytes only, whatever its headers claim.
    const Reader in(bytes.subspan(offset, length));
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.Has(0, sizeof kPngSignature) && std::memcmp(bytes.data() + offset, kPngSignature, sizeof kPngSignature) == 0)
        return std::nullopt; // compressed icon images are not supported
    const std::optional<DibHeader> h = ReadDibHeader(in, 0);
    if (!h || h->headerSize < kInfoHeaderSize || h->height <= 0 || h->height % 2 != 0)
        return std::nullopt;
    const std::int64_t height = h->height / 2; // the XOR image and the mask stacked
    const std::uint64_t palette = h->headerSize;
    const std::uint64_t pixels = palette + std::uint64_t{h->paletteCount} * h->paletteEntrySize;
    if (h->width <= 0 || h->width > kMaxSide)
        return std::nullopt;
    const std::uint64_t stride = (static_cast<std::uint64_t>(h->width) * h->bitCount + 31) / 32 * 4;
    const std::uint64_t mask = pixels + stride * static_cast<std::uint64_t>(height);
    return DecodePixels(in, *h, h->width, height, false, palette, pixels, mask);
}

// ---- [SECTION] double-size companions

std::unique_ptr<const Image> DoubleSizeCompanion(const Image& image, std::optional<Image> decoded)
{
    if (!decoded || image.width <= 0 || image.height <= 0 || decoded->width != 2 * image.width ||
        decoded->height != 2 * image.height)
        return nullptr;
    return std::make_unique<const Image>(std::move(*decoded));
}

std::optional<DecodedPicture> DecodePicture(std::span<const unsigned char> bytes, std::span<const unsigned char> companion,
                                            std::optional<Image> (*decode)(std::span<const unsigned char>))
{
    std::optional<Image> image = decode(bytes);
    if (!image)
        return std::nullopt;
    DecodedPicture picture{std::make_unique<const Image>(std::move(*image)), nullptr};
    picture.doubled = DoubleSizeCompanion(*picture.image, companion.empty() ? std::nullopt : decode(companion));
    return picture;
}

} // namespace platform
