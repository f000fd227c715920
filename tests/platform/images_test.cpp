// The bitmap and icon decoders: every depth, both row orders, and hostile headers. Inputs are
// copied into buffers of exactly their size, so a read past the end is caught by ASan.

#include "platform/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::DecodeBitmapFile;
using platform::DecodeIconFile;
using platform::Image;
using Bytes = std::vector<unsigned char>;

// ---- [SECTION] writing test files

void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    // Low byte first, and anything above 16 bits is dropped: 1000 is 0x03E8 and is stored as E8
    // 03. Both bytes must already exist in `b`; nothing here grows it.
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Overwrites four existing bytes, lowest first, so 0xFFFFFFF0 becomes F0 FF FF FF. Append32 grows
// the buffer and then writes through this function, while the header tests use it to patch a
// finished file.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}
void Append32(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}
void Append16(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}

// A picture to encode: palette indices for 1, 4 and 8 bits, 0xAARRGGBB values otherwise.
struct Picture {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    // Must hold width * height values, since PixelRows indexes it with y * width + x. For palette
    // depths each value must be below the palette size if Expected is to look it up.
    std::vector<std::uint32_t> values;  // top row first
};

// Pixel rows as the format stores them, bottom row first unless `topDown`.
Bytes PixelRows(const Picture& p, bool topDown)
{
    // Rows are rounded up to whole 32-bit units. For a width of 3, 4 bits give (12 + 31) / 32 * 4
    // = 4 bytes, and 24 bits give (72 + 31) / 32 * 4 = 12 bytes, of which 9 hold pixels.
    const std::size_t stride = (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.bits) + 31) / 32 * 4;
    // The zero fill matters: pixels of 8 bits or fewer are ORed into their byte, and the padding
    // is never written afterwards.
    Bytes out(stride * static_cast<std::size_t>(p.height), 0);
    for (int y = 0; y < p.height; ++y) {
        const int stored = topDown ? y : p.height - 1 - y;
        unsigned char* row = out.data() + static_cast<std::size_t>(stored) * stride;
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = p.values[static_cast<std::size_t>(y * p.width + x)];
            if (p.bits <= 8) {
                const int bit = x * p.bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 shifts
                // by 4, x = 1 by 0, and x = 2 starts the next byte with a shift of 4. A value
                // wider than `bits` would spill into its neighbour.
                row[bit / 8] |= static_cast<unsigned char>(v << (8 - p.bits - bit % 8));
            } else {
                unsigned char* px = row + x * (p.bits / 8);
                px[0] = static_cast<unsigned char>(v);
                px[1] = static_cast<unsigned char>(v >> 8);
                px[2] = static_cast<unsigned char>(v >> 16);
                if (p.bits == 32)
                    px[3] = static_cast<unsigned char>(v >> 24);
            }
        }
    }
    return out;
}

// Colours go out blue, green, red: 0x102030 becomes 30 20 10, followed by a zero byte unless
// `triples` asks for the three-byte entries that go with the 12-byte header.
void AppendPalette(Bytes& b, const Picture& p, bool triples = false)
{
    for (std::uint32_t c : p.palette) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(static_cast<unsigned char>(c >> 8));
        b.push_back(static_cast<unsigned char>(c >> 16));
        if (!triples)
            b.push_back(0);
    }
}

// The stored height is separate from p.height because it differs in two cases: MakeBmp negates it
// for top-down rows, and MakeIco doubles it to count the mask.
void AppendInfoHeader(Bytes& b, const Picture& p, int storedHeight)
{
    Append32(b, 40);
    Append32(b, static_cast<std::uint32_t>(p.width));
    Append32(b, static_cast<std::uint32_t>(storedHeight));
    Append16(b, 1);
    Append16(b, static_cast<std::uint32_t>(p.bits));
    Append32(b, 0); // no compression
    Append32(b, 0);
    Append32(b, 2835);
    Append32(b, 2835);
    // The colour count is the real palette length, so an 8-bit picture may declare 16 or 3 colours
    // instead of 256. It is 0 for 24 and 32 bits, whose palette is empty.
    Append32(b, static_cast<std::uint32_t>(p.palette.size()));
    Append32(b, 0);
}

// Offsets into a file from MakeBmp with the 40-byte header.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
                      kBitCount = 28, kCompression = 30, kClrUsed = 46, kPalette = 54;

// Lays the parts out in file order and fills in the two size fields once they are known. The
// 12-byte header has no way to mark top-down rows, so `coreHeader` belongs with `topDown` false,
// as its one caller does.
Bytes MakeBmp(const Picture& p, bool topDown, bool coreHeader = false)
{
    Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (coreHeader) {
        Append32(b, 12);
        Append16(b, static_cast<std::uint32_t>(p.width));
        Append16(b, static_cast<std::uint32_t>(p.height));
        Append16(b, 1);
        Append16(b, static_cast<std::uint32_t>(p.bits));
        AppendPalette(b, p, true);
    } else {
        AppendInfoHeader(b, p, topDown ? -p.height : p.height);
        AppendPalette(b, p);
    }
    // Has to run before the rows are added, while the size still equals the pixel offset. For
    // Indexed(4) that is 14 + 40 + 16 * 4 = 118; two rows of 4 bytes then bring the file to 126.
    Put32(b, kOffBits, static_cast<std::uint32_t>(b.size()));
    const Bytes rows = PixelRows(p, topDown);
    b.insert(b.end(), rows.begin(), rows.end());
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// An icon file whose first image is `p` with `mask` (1 = transparent, top row first).
Bytes MakeIco(const Picture& p, const std::vector<int>& mask, int entries = 1)
{
    // The image is assembled first because each directory entry must state its length.
    Bytes image;
    AppendInfoHeader(image, p, p.height * 2);
    AppendPalette(image, p);
    const Bytes rows = PixelRows(p, false);
    image.insert(image.end(), rows.begin(), rows.end());
    // Treating the mask as a 1-bit picture gives it the same padding and bottom-up order as the
    // pixels. The mask 1,0,0 / 0,0,1 is stored as 20 00 00 00 and then 80 00 00 00.
    Picture m{p.width, p.height, 1, {}, {}};
    for (int v : mask)
        m.values.push_back(static_cast<std::uint32_t>(v));
    const Bytes maskRows = PixelRows(m, false);
    image.insert(image.end(), maskRows.begin(), maskRows.end());

    Bytes b;
    Append16(b, 0);
    Append16(b, 1);
    Append16(b, static_cast<std::uint32_t>(entries));
    // Six header bytes and 16 per entry: 22 for one entry, which is kIcoImage, and 38 for two. The
    // fixed offsets below therefore fit files with one entry.
    const std::size_t dataStart = 6 + 16 * static_cast<std::size_t>(entries);
    for (int e = 0; e < entries; ++e) {
        b.push_back(static_cast<unsigned char>(p.width));
        b.push_back(static_cast<unsigned char>(p.height));
        b.push_back(0);
        b.push_back(0);
        Append16(b, 1);
        Append16(b, static_cast<std::uint32_t>(p.bits));
        Append32(b, static_cast<std::uint32_t>(image.size()));
        // Every entry names the same image; only the first is ever read.
        Append32(b, static_cast<std::uint32_t>(dataStart));
    }
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// Offsets into a file from MakeIco with one entry.
constexpr std::size_t kIcoType = 2, kIcoCount = 4, kIcoLength = 14, kIcoOffset = 18, kIcoImage = 22;

// Gives the opaque colour for palette and 24-bit pixels: index 1 of Indexed(4) is 0x204060 and
// yields 0xFF204060. 32-bit values come back untouched, even with a zero top byte, so callers
// apply the alpha rule of the format they test.
std::uint32_t Expected(const Picture& p, std::size_t i)
{
    const std::uint32_t v = p.values[i];
    if (p.bits <= 8)
        return 0xFF000000u | p.palette[v];
    if (p.bits == 24)
        return 0xFF000000u | (v & 0xFFFFFF);
    return v;
}

std::string Describe(const Picture& p) { return std::to_string(p.bits) + " bits"; }

// ---- [SECTION] pictures

// 3 x 2: an odd width, so every depth's rows need padding.
Picture Indexed(int bits)
{
    Picture p{3, 2, bits, {}, {}};
    // At most 16 colours are made, so the 8-bit picture also has a palette shorter than its depth
    // allows. The mask keeps later multiples within 24 bits: the sixteenth, 0x1020300, becomes
    // 0x020300.
    const int colours = 1 << bits;
    for (int i = 0; i < colours && i < 16; ++i)
        p.palette.push_back(static_cast<std::uint32_t>(0x102030 * (i + 1)) & 0xFFFFFF);
    const int last = static_cast<int>(p.palette.size()) - 1;
    // Uses the first, second and last palette entries. At 1 bit the last entry is index 1, so the
    // values become 0, 1, 1, 1, 0, 1.
    p.values = {0, 1, static_cast<std::uint32_t>(last), static_cast<std::uint32_t>(last), 0, 1};
    return p;
}

Picture Direct(int bits, bool withAlpha)
{
    Picture p{3, 2, bits, {}, {}};
    // With 32 bits and no alpha the top bytes are all zero, the case decoders must tell from real
    // alpha. With 24 bits the top byte is set here but never written to the file.
    const std::uint32_t a = withAlpha ? 0x80000000u : (bits == 32 ? 0 : 0xFF000000u);
    p.values = {a | 0xFF0000, a | 0x00FF00, a | 0x0000FF, a | 0x123456, a | 0xFFFFFF, a | 0x000000};
    if (bits == 32 && withAlpha)
        p.values[5] = 0xFF000000u; // a fully opaque one among them
    return p;
}

// ---- [SECTION] bitmap files

TEST(BitmapDecoder, HandWrittenFileDecodes)
{
    // 2 x 2, 24 bits, bottom row first, rows padded to 8 bytes. Top: red, green; bottom: blue, white.
    const Bytes file = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,           // size, width, height, planes, bits
        0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,                          // bottom row: blue, white
        0, 0, 0xFF, 0, 0xFF, 0, 0, 0,                                // top row: red, green
    };
    // Neither the input nor the expected pixels come from the helpers above, so a mistake shared
    // by MakeBmp and the decoder would still show here. Rows stored bottom first must come back
    // top first.
    const std::optional<Image> image = DecodeBitmapFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
}

TEST(BitmapDecoder, EveryDepthInBothRowOrders)
{
    const Picture pictures[] = {Indexed(1), Indexed(4), Indexed(8), Direct(24, false), Direct(32, false),
                                Direct(32, true)};
    for (const Picture& p : pictures) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(Describe(p) + (topDown ? ", top-down" : ", bottom-up"));
            const Bytes file = MakeBmp(p, topDown);
            const std::optional<Image> image = DecodeBitmapFile(file);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->width, p.width);
            ASSERT_EQ(image->height, p.height);
            // Fatal on a mismatch, because the loop below indexes the decoded pixels by the
            // source's size.
            ASSERT_EQ(image->pixels.size(), p.values.size());
            for (std::size_t i = 0; i < p.values.size(); ++i) {
                std::uint32_t want = Expected(p, i);
                // Applies to Direct(32, false) alone: its red, 0x00FF0000, is expected as
                // 0xFFFF0000. The pixels of Direct(32, true) have a top byte of 0x80 or 0xFF and
                // are expected unchanged.
                if (p.bits == 32 && (want >> 24) == 0)
                    want |= 0xFF000000u; // all-zero fourth bytes mean an opaque picture
                EXPECT_EQ(image->pixels[i], want) << "pixel " << i;
            }
        }
    }
}

// This header has no field for the number of colours, so the table must be full: 16 entries of 3
// bytes at 4 bits, which puts the pixels at 14 + 12 + 48 = 74. Stepping through it by 4 bytes
// would give wrong colours from the second entry on.
TEST(BitmapDecoder, CoreHeaderWithThreeBytePalette)
{
    const Picture p = Indexed(4);
    const std::optional<Image> image = DecodeBitmapFile(MakeBmp(p, false, true));
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < p.values.size(); ++i)
        EXPECT_EQ(image->pixels[i], Expected(p, i)) << i;
}

TEST(BitmapDecoder, ShortPaletteIsUsedAndItsEndRespected)
{
    // 8 bits with only 3 colours in the table: the pixels must stay within them.
    Picture p{3, 2, 8, {0x111111, 0x222222, 0x333333}, {0, 1, 2, 2, 1, 0}};
    const std::optional<Image> image = DecodeBitmapFile(MakeBmp(p, false));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels[2], 0xFF333333u);
    // Three colours fill bytes 54 to 65, so entry 3 would lie exactly where the pixels begin. One
    // such index makes the decoder refuse the whole file.
    p.values[4] = 3; // names a colour beyond the table
    EXPECT_FALSE(DecodeBitmapFile(MakeBmp(p, false)));
}

TEST(BitmapDecoder, EveryTruncationIsRejected)
{
    for (const Picture& p : {Indexed(1), Indexed(4), Indexed(8), Direct(24, false), Direct(32, true)}) {
        SCOPED_TRACE(Describe(p));
        const Bytes file = MakeBmp(p, false);
        // Runs from 0 to one byte short of the full size. The last byte of these files is row
        // padding or the final pixel's fourth byte, so even the last row must be present to its
        // full stride.
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(DecodeBitmapFile(prefix)) << "accepted the first " << n << " bytes";
        }
    }
}

TEST(BitmapDecoder, LyingHeadersAreRejected)
{
    // The unpatched file has to decode first; each refusal below can then be put down to the
    // single field that was changed.
    const Bytes good = MakeBmp(Indexed(4), false);
    ASSERT_TRUE(DecodeBitmapFile(good));
    struct Lie {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool wide; // 32 bits, else 16
    };
    const auto size = static_cast<std::uint32_t>(good.size());
    // Values sit just past a limit or at the edge of the integer range. Offset 126 is the first
    // byte past the end, 17 colours is one more than 4 bits allow, and 0x80000000 is a height
    // whose negation does not fit in 32 signed bits. A palette of two fails because the picture
    // uses index 15.
    const Lie lies[] = {
        {"not BM", 1, 'X', false},
        {"pixels past the end", kOffBits, size, true},
        {"pixels far past the end", kOffBits, 0xFFFFFFF0u, true},
        {"pixels inside the headers", kOffBits, 20, true},
        {"header larger than the file", kHeaderSize, 200, true},
        {"header of no known size", kHeaderSize, 20, true},
        {"header size overflowing", kHeaderSize, 0xFFFFFFFFu, true},
        {"zero width", kWidth, 0, true},
        {"negative width", kWidth, static_cast<std::uint32_t>(-3), true},
        {"width beyond the data", kWidth, 1u << 20, true},
        {"zero height", kHeight, 0, true},
        {"height beyond the data", kHeight, 100000, true},
        {"most negative height", kHeight, 0x80000000u, true},
        {"two planes", kPlanes, 2, false},
        {"no bits", kBitCount, 0, false},
        {"seven bits", kBitCount, 7, false},
        {"sixteen bits", kBitCount, 16, false},
        {"run-length encoded", kCompression, 2, true},
        {"bit fields", kCompression, 3, true},
        {"more colours than the depth allows", kClrUsed, 17, true},
        {"billions of colours", kClrUsed, 0xFFFFFFFFu, true},
        {"palette of two, pixels up to 15", kClrUsed, 2, true},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        Bytes file = good;
        // Offset 1 is patched as a single byte: Put16 there would also overwrite byte 2, the start
        // of the file size, and turn one lie into two.
        if (lie.wide)
            Put32(file, lie.at, lie.value);
        else if (lie.at == 1)
            file[1] = static_cast<unsigned char>(lie.value);
        else
            Put16(file, lie.at, lie.value);
        EXPECT_FALSE(DecodeBitmapFile(file));
    }
}

TEST(BitmapDecoder, EmptyAndTinyInputs)
{
    EXPECT_FALSE(DecodeBitmapFile({}));
    const Bytes bm = {'B', 'M'};
    EXPECT_FALSE(DecodeBitmapFile(bm));
}

// ---- [SECTION] icon files

std::vector<int> Mask(std::initializer_list<int> bits) { return bits; }

TEST(IconDecoder, MaskMakesPixelsTransparent)
{
    for (const Picture& p : {Indexed(1), Indexed(4), Indexed(8), Direct(24, false)}) {
        SCOPED_TRACE(Describe(p));
        // The transparent pixels are opposite corners. If the mask were read with its rows
        // swapped, pixels 2 and 3 would turn transparent instead of 0 and 5.
        const std::vector<int> mask = Mask({1, 0, 0, 0, 0, 1});
        const std::optional<Image> image = DecodeIconFile(MakeIco(p, mask));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 3);
        ASSERT_EQ(image->height, 2) << "the stored height counts the mask too";
        for (std::size_t i = 0; i < p.values.size(); ++i) {
            // Just the alpha of a masked pixel is checked; its colour is left open.
            if (mask[i])
                EXPECT_EQ(image->pixels[i] >> 24, 0u) << "pixel " << i << " should be transparent";
            else
                EXPECT_EQ(image->pixels[i], Expected(p, i)) << "pixel " << i;
        }
    }
}

TEST(IconDecoder, ThirtyTwoBitsUseTheirAlphaWhenTheyHaveOne)
{
    const std::vector<int> mask = Mask({1, 1, 1, 0, 0, 0});
    const Picture alpha = Direct(32, true);
    std::optional<Image> image = DecodeIconFile(MakeIco(alpha, mask));
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < alpha.values.size(); ++i)
        EXPECT_EQ(image->pixels[i], alpha.values[i]) << "alpha wins over the mask, pixel " << i;

    // Fourth bytes that are all zero count as no alpha, so here the mask decides: the top row
    // turns transparent and the bottom row opaque. In a bitmap file, which has no mask, the same
    // bytes give a fully opaque picture.
    const Picture noAlpha = Direct(32, false);
    image = DecodeIconFile(MakeIco(noAlpha, mask));
    ASSERT_TRUE(image);
    for (std::size_t i = 0; i < noAlpha.values.size(); ++i) {
        if (mask[i])
            EXPECT_EQ(image->pixels[i] >> 24, 0u) << i;
        else
            EXPECT_EQ(image->pixels[i], 0xFF000000u | noAlpha.values[i]) << i;
    }
}

TEST(IconDecoder, OnlyTheFirstImageIsRead)
{
    const Picture p = Indexed(4);
    Bytes file = MakeIco(p, Mask({0, 0, 0, 0, 0, 0}), 2);
    // Point the second entry at nonsense: the first still decodes.
    Put32(file, 6 + 16 + 12, 0xFFFFFF00u);
    EXPECT_TRUE(DecodeIconFile(file));
}

TEST(IconDecoder, EveryTruncationIsRejected)
{
    // The mask is stored last, so the longest prefixes have all their colour pixels and lack just
    // part of the mask. They must be refused as well.
    const Bytes file = MakeIco(Indexed(4), Mask({0, 1, 0, 1, 0, 1}));
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(DecodeIconFile(prefix)) << "accepted the first " << n << " bytes";
    }
}

TEST(IconDecoder, LyingHeadersAreRejected)
{
    const Bytes good = MakeIco(Indexed(4), Mask({0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(DecodeIconFile(good));
    const auto size = static_cast<std::uint32_t>(good.size());
    // Indexed(4) gives 40 + 64 + 8 + 8 = 120 bytes of image in a file of 142. The lengths in the
    // table are measured from this: 121 runs past the file, and 116 loses the last mask row.
    const auto imageSize = size - static_cast<std::uint32_t>(kIcoImage);
    struct Lie {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool wide;
    };
    // Offsets from kIcoImage on reach into the image's own header: 4 is the width, 8 the stored
    // height, 16 the compression. A stored height of 3 cannot be split evenly between picture and
    // mask, and 1000 entries would need 16006 bytes of directory.
    const Lie lies[] = {
        {"reserved field set", 0, 1, false},
        {"a cursor file", kIcoType, 2, false},
        {"no images", kIcoCount, 0, false},
        {"more entries than bytes", kIcoCount, 1000, false},
        {"image past the end", kIcoOffset, size, true},
        {"image far past the end", kIcoOffset, 0xFFFFFFF0u, true},
        {"image longer than the file", kIcoLength, imageSize + 1, true},
        {"image length overflowing", kIcoLength, 0xFFFFFFFFu, true},
        {"image cut short of its mask", kIcoLength, imageSize - 4, true},
        {"odd stored height", kIcoImage + 8, 3, true},
        {"negative stored height", kIcoImage + 8, static_cast<std::uint32_t>(-4), true},
        {"width beyond the data", kIcoImage + 4, 4000, true},
        {"old-style header", kIcoImage, 12, true},
        {"header larger than the image", kIcoImage, 400, true},
        {"compressed pixels", kIcoImage + 16, 2, true},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        Bytes file = good;
        if (lie.wide)
            Put32(file, lie.at, lie.value);
        else
            Put16(file, lie.at, lie.value);
        EXPECT_FALSE(DecodeIconFile(file));
    }
}

TEST(IconDecoder, PngImagesAreRefused)
{
    Bytes file = MakeIco(Indexed(4), Mask({0, 0, 0, 0, 0, 0}));
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature replaces the first 8 bytes of the image, its header size and width, while the
    // directory entry still describes it correctly. The refusal must therefore come from looking
    // at the image itself.
    std::memcpy(file.data() + kIcoImage, png, sizeof png);
    EXPECT_FALSE(DecodeIconFile(file));
}

// Each format's opening bytes rule out the other: "BM" is a nonzero reserved field to the icon
// decoder, and an icon's leading zeros are not "BM".
TEST(IconDecoder, ABitmapFileIsNotAnIcon)
{
    EXPECT_FALSE(DecodeIconFile(MakeBmp(Indexed(4), false)));
    EXPECT_FALSE(DecodeBitmapFile(MakeIco(Indexed(4), Mask({0, 0, 0, 0, 0, 0}))));
    EXPECT_FALSE(DecodeIconFile({}));
}

} // namespace
