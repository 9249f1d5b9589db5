#include "wad/texture_convert.h"

#include "base/decimal.h"
#include "wad/colour_match_quick.h"

namespace tamro {

std::optional<std::string> textureSizeProblem(std::string_view name, int width, int height) {
    const std::string size = decimalText(width) + "x" + decimalText(height);
    if (isSkyName(name)) {
        if (width == 256 && height == 128) return {};
        return "a sky is 256x128 (its front and back layer side by side), not " + size;
    }
    if (width <= 0 || height <= 0 || width % 16 != 0 || height % 16 != 0) {
        return size + " is not a multiple of 16 each way, which engines need";
    }
    return {};
}

std::vector<Picture> palettedLevels(const RgbaImage& image, ColourMatcher& matcher, Brightness brightness) {
    const auto width = static_cast<std::size_t>(image.width), height = static_cast<std::size_t>(image.height);
    std::vector<std::uint16_t> linear(width * height * 3);
    for (std::size_t i = 0; i < width * height; ++i) {
        for (std::size_t c = 0; c < 3; ++c) linear[3 * i + c] = linearLight(image.rgba[4 * i + c]);
    }
    std::vector<Picture> levels;
    for (std::size_t level = 0; level < 4; ++level) {
        const std::size_t step = std::size_t{1} << level, w = width >> level, h = height >> level;
        const std::size_t count = step * step;
        Picture picture{static_cast<int>(w), static_cast<int>(h), std::vector<std::uint8_t>(w * h)};
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                std::uint64_t sum[3] = {0, 0, 0};
                for (std::size_t dy = 0; dy < step; ++dy) {
                    const std::uint16_t* row = &linear[3 * ((y * step + dy) * width + x * step)];
                    for (std::size_t dx = 0; dx < step; ++dx) {
                        for (std::size_t c = 0; c < 3; ++c) sum[c] += row[3 * dx + c];
                    }
                }
                std::uint8_t srgb[3];
                for (std::size_t c = 0; c < 3; ++c)
                    srgb[c] = srgbByteQuick(static_cast<std::uint32_t>((sum[c] + count / 2) / count));
                picture.pixels[y * w + x] = matcher.nearest(Rgb{srgb[0], srgb[1], srgb[2]}, brightness);
            }
        }
        levels.push_back(std::move(picture));
    }
    return levels;
}

}  // namespace tamro
