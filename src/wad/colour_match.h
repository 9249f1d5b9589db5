// Nearest palette colours, judged in the OKLab perceptual space, and the
// linear-light values that mip levels are averaged in. All in integers, so
// that every platform picks the same palette index for the same colour.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "wad/palette.h"

namespace tamro {

// An sRGB byte as linear light, 0..65535.
std::uint16_t linearLight(std::uint8_t srgb);

// The sRGB byte whose linear light is closest to `linear` (the lower on a tie).
std::uint8_t srgbByte(std::uint32_t linear);

// A colour in OKLab, fixed point (L of white about 2^20).
struct Lab {
    std::int64_t l, a, b;
};
Lab okLab(Rgb colour);

// Which part of the palette a pixel may take: the rows drawn in the light
// of the level (0..223), or every index, the full-bright rows 224..255 too.
enum class Brightness { Lit, FullBright };

inline constexpr int FullBrightFirst = 224;

class ColourMatcher {
public:
    explicit ColourMatcher(const Palette& palette);

    // The index whose colour is nearest to `colour` in OKLab among those
    // `brightness` allows; the lowest index among equally near ones.
    std::uint8_t nearest(Rgb colour, Brightness brightness);

private:
    std::array<Lab, 256> lab_;
    std::unordered_map<std::uint32_t, std::uint8_t> known_;  // by RGB and brightness
};

}  // namespace tamro
