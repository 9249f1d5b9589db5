// Image files as designers keep textures in them: PNG, TGA, BMP and
// PCX, decoded to 8-bit red, green, blue and alpha. A hostile file costs at
// most MaxImageSide by MaxImageSide pixels and MaxDecodeBytes of memory; it
// is refused with a reason, never decoded past those bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamro {

inline constexpr int MaxImageSide = 4096;
inline constexpr std::size_t MaxDecodeBytes = std::size_t{256} << 20;

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, row by row from the top
};

struct ImageRead {
    std::optional<RgbaImage> image;
    std::string problem;  // why there is none, when there is none
};

// `maxSide` (at most MaxImageSide) lowers the bound, for a caller that
// wants less of each image than a texture may be (the fuzzer).
ImageRead decodeImage(std::string_view bytes, int maxSide = MaxImageSide);

// The PCX decoder (8-bit with a palette at the end, or 24-bit in three
// planes); decodeImage takes files that start as PCX files do to it.
ImageRead decodePcx(std::string_view bytes, int maxSide = MaxImageSide);

}  // namespace tamro
