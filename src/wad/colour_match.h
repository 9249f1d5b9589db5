// Nearest palette colours, judged in the OKLab perceptual space, and the
// linear-light values that mip levels are averaged in. All in integers, so
// that every platform picks the same palette index for the same colour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "wad/palette.h"

namespace tamro {

// An sRGB byte as linear light, 0..65535.
std::uint16_t linearLight(std::uint8_t srgb);

// The sRGB byte whose linear light is closest to `linear` (the lower on a tie).
std::uint8_t srgbByte(std::uint32_t linear);

// The largest r with r^3 <= x, for x below 2^51, by halving the range.
std::int64_t cubeRootByHalving(std::uint64_t x);

// A colour in OKLab, fixed point (L of white about 2^20).
struct Lab {
    std::int64_t l, a, b;
};
Lab okLab(Rgb colour);

// Which part of the palette a pixel may take: the rows drawn in the light
// of the level (0..223), or every index, the full-bright rows 224..255 too.
enum class Brightness { Lit, FullBright };

inline constexpr int FullBrightFirst = 224;

// The plain model: every colour 0..last looked at, the first of the nearest kept.
std::uint8_t nearestByScan(const std::array<Lab, 256>& lab, const Lab& want, int last);

class LightnessOrder;

class ColourMatcher {
public:
    explicit ColourMatcher(const Palette& palette);
    ~ColourMatcher();
    ColourMatcher(ColourMatcher&&) noexcept;

    // The index whose colour is nearest to `colour` in OKLab among those
    // `brightness` allows; the lowest index among equally near ones.
    std::uint8_t nearest(Rgb colour, Brightness brightness);

private:
    // The colours matched last, by brightness: a slot for each of 65536
    // hashes of the colour (half a MiB), made on first use.
    static constexpr std::size_t MemoSlots = std::size_t{1} << 16;

    std::unique_ptr<std::array<Lab, 256>> lab_;  // on the heap: the orders point into it
    std::unique_ptr<LightnessOrder> lit_, all_;
    std::vector<std::uint64_t> memo_[2];
};

}  // namespace tamro
