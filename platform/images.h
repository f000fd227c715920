#pragma once
// Decoders for the picture files our resources hold: Windows bitmap files and icon files.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Decoded picture, top row first, each pixel 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Menu bitmaps are drawn on this colour (red 192, green 220, blue 192); hosts show whatever is
// behind them there.
inline constexpr std::uint32_t kBitmapKeyColour = 0xFFC0DCC0;

// The decoded companion of `image`, kept when it can stand for `image` on a screen of two device
// pixels a point: twice its width and height. Null when it is missing or broken (nullopt) or of
// another size, which leaves `image` to be shown alone.
std::unique_ptr<const Image> DoubleSizeCompanion(const Image& image, std::optional<Image> decoded);

// A picture resource decoded, with its double-size companion when that fits (see above).
struct DecodedPicture {
    std::unique_ptr<const Image> image;
    std::unique_ptr<const Image> doubled;
};
// Decodes bytes and companion (empty when the resources hold none) with decode; nullopt when
// bytes do not decode.
std::optional<DecodedPicture> DecodePicture(std::span<const unsigned char> bytes, std::span<const unsigned char> companion,
                                            std::optional<Image> (*decode)(std::span<const unsigned char>));

// Decodes an uncompressed Windows bitmap file (1, 4, 8, 24 or 32 bits); nullopt when malformed.
std::optional<Image> DecodeBitmapFile(std::span<const unsigned char> bytes);
// Decodes the first image of an icon file (BMP-encoded, with its AND mask); nullopt when malformed.
std::optional<Image> DecodeIconFile(std::span<const unsigned char> bytes);

} // namespace platform
