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

std::vector<Picture> palettedLevels(const RgbaImage& image, ColourMatcher& matcher, Brightness brightness, bool fence) {
    const int last = lastIndex(brightness, fence);
    const auto width = static_cast<std::size_t>(image.width), height = static_cast<std::size_t>(image.height);
    const auto opaque = [&](std::size_t i) { return !fence || image.rgba[4 * i + 3] >= 128; };
    std::vector<Picture> levels;
    // The full size is the picture's own colours.
    Picture full{image.width, image.height, std::vector<std::uint8_t>(width * height)};
    matcher.nearestOfEach(image.rgba.data(), width * height, last, full.pixels.data());
    for (std::size_t i = 0; i < width * height; ++i) {
        if (!opaque(i)) full.pixels[i] = FenceHole;
    }
    levels.push_back(std::move(full));
    // Each texel of a smaller level: the sum of the linear light of the
    // opaque full-size pixels it covers, and how many they are; the sums of
    // a level are those of four texels of the level above.
    struct Texel {
        std::uint32_t sum[3];
        std::uint32_t opaque;
    };
    const std::uint8_t* toSrgb = srgbByteTable();
    std::vector<Texel> texels(width * height);
    for (std::size_t i = 0; i < width * height; ++i) {
        Texel& t = texels[i];
        const bool counted = opaque(i);
        for (std::size_t c = 0; c < 3; ++c) t.sum[c] = counted ? linearLight(image.rgba[4 * i + c]) : 0;
        t.opaque = counted ? 1 : 0;
    }
    for (std::size_t level = 1; level < 4; ++level) {
        const std::size_t w = width >> level, h = height >> level, above = width >> (level - 1);
        const std::uint32_t covered = std::uint32_t{1} << (2 * level);
        Picture picture{static_cast<int>(w), static_cast<int>(h), std::vector<std::uint8_t>(w * h)};
        // The level's colours, four bytes each as the picture's, matched in one call.
        std::vector<std::uint8_t> colours(4 * w * h), holes(w * h);
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                const Texel* top = &texels[2 * y * above + 2 * x];
                const Texel* bottom = top + above;
                Texel t{};
                for (const Texel* part : {top, top + 1, bottom, bottom + 1}) {
                    for (std::size_t c = 0; c < 3; ++c) t.sum[c] += part->sum[c];
                    t.opaque += part->opaque;
                }
                // A texel is a hole where most of the pixels it covers are.
                if (2 * t.opaque < covered) {
                    holes[y * w + x] = 1;
                } else {
                    // The mean of values up to 65535 is one too, an index of the
                    // table; where every pixel counts it is a shift, much quicker
                    // than a division.
                    const bool whole = t.opaque == covered;
                    for (std::size_t c = 0; c < 3; ++c) {
                        const std::uint32_t sum = t.sum[c] + t.opaque / 2;
                        colours[4 * (y * w + x) + c] = toSrgb[whole ? sum >> (2 * level) : sum / t.opaque];
                    }
                }
                texels[y * w + x] = t;
            }
        }
        matcher.nearestOfEach(colours.data(), w * h, last, picture.pixels.data());
        for (std::size_t i = 0; i < w * h; ++i) {
            if (holes[i] != 0) picture.pixels[i] = FenceHole;
        }
        levels.push_back(std::move(picture));
    }
    return levels;
}

}  // namespace tamro
