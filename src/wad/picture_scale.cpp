#include "wad/picture_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "wad/colour_match.h"
#include "wad/colour_match_quick.h"
#include "wad/placeholder.h"

namespace tamro {

namespace {

// The nearest multiple of 16, 8 more going up; at least 16.
int nearestSixteen(int side) { return std::max(16, (side + 8) / 16 * 16); }

// The old pixels one new pixel takes along a side, with whole-number weights
// that add up to `total`, the same for every new pixel of the side.
struct Taps {
    std::vector<std::vector<std::pair<int, std::uint64_t>>> taps;  // (old pixel, weight) for each new one
    std::uint64_t total = 1;
};

Taps tapsFor(int from, int to) {
    Taps result;
    result.taps.resize(static_cast<std::size_t>(to));
    const auto f = static_cast<std::int64_t>(from), t = static_cast<std::int64_t>(to);
    if (to <= from) {
        // New pixel i covers [i * from, (i + 1) * from) and old pixel j covers
        // [j * to, (j + 1) * to), in units of 1/(to) old pixels: the overlaps.
        result.total = static_cast<std::uint64_t>(f);
        for (std::int64_t i = 0; i < t; ++i) {
            const std::int64_t begin = i * f, end = (i + 1) * f;
            for (std::int64_t j = begin / t; j * t < end; ++j) {
                const std::int64_t overlap = std::min(end, (j + 1) * t) - std::max(begin, j * t);
                if (overlap > 0) {
                    result.taps[static_cast<std::size_t>(i)].emplace_back(static_cast<int>(j),
                                                                          static_cast<std::uint64_t>(overlap));
                }
            }
        }
    } else {
        // The new pixel's centre, (i + 1/2) * from / to - 1/2 old pixels, in
        // units of 1/(2 to): between old pixels j and j + 1 (both held to the side).
        result.total = static_cast<std::uint64_t>(2 * t);
        for (std::int64_t i = 0; i < t; ++i) {
            const std::int64_t at = (2 * i + 1) * f - t;
            const std::int64_t j = at < 0 ? -1 : at / (2 * t);
            const std::int64_t past = at - j * 2 * t;  // toward j + 1, 0..2t
            const auto held = [&](std::int64_t k) { return static_cast<int>(std::clamp<std::int64_t>(k, 0, f - 1)); };
            auto& taps = result.taps[static_cast<std::size_t>(i)];
            taps.emplace_back(held(j), static_cast<std::uint64_t>(2 * t - past));
            taps.emplace_back(held(j + 1), static_cast<std::uint64_t>(past));
        }
    }
    return result;
}

}  // namespace

TextureSize acceptedSize(std::string_view name, int width, int height) {
    if (isSkyName(name)) return {256, 128};
    return {nearestSixteen(width), nearestSixteen(height)};
}

RgbaImage scaledPicture(const RgbaImage& image, TextureSize size, bool byAlpha) {
    const Taps across = tapsFor(image.width, size.width), down = tapsFor(image.height, size.height);
    const auto oldWidth = static_cast<std::size_t>(image.width);
    const auto width = static_cast<std::size_t>(size.width), height = static_cast<std::size_t>(size.height);
    RgbaImage out{size.width, size.height, std::vector<std::uint8_t>(4 * width * height)};
    // One new row at a time: the sums of the old rows it takes, each across.
    // A sum is below 2^24 * total across * total down <= 2^24 * 2^13 * 2^13.
    std::vector<std::uint64_t> row(4 * width);
    const std::uint64_t total = across.total * down.total;
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (const auto& [oldY, weightDown] : down.taps[y]) {
            const std::uint8_t* source = &image.rgba[4 * static_cast<std::size_t>(oldY) * oldWidth];
            for (std::size_t x = 0; x < width; ++x) {
                for (const auto& [oldX, weightAcross] : across.taps[x]) {
                    // Linear light times alpha (below 2^24), and alpha.
                    const std::uint8_t* old = &source[4 * static_cast<std::size_t>(oldX)];
                    const std::uint64_t weight = weightDown * weightAcross, alpha = byAlpha ? old[3] : 255;
                    for (std::size_t c = 0; c < 3; ++c) row[4 * x + c] += weight * linearLight(old[c]) * alpha;
                    row[4 * x + 3] += weight * alpha;
                }
            }
        }
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = &out.rgba[4 * (y * width + x)];
            const std::uint64_t alphaSum = row[4 * x + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint64_t linear = alphaSum == 0 ? 0 : (2 * row[4 * x + c] + alphaSum) / (2 * alphaSum);
                pixel[c] = srgbByteQuick(static_cast<std::uint32_t>(linear));
            }
            pixel[3] = static_cast<std::uint8_t>((2 * alphaSum + total) / (2 * total));
        }
    }
    return out;
}

}  // namespace tamro
