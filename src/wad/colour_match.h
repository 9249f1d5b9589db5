// Nearest palette colours, judged in the OKLab perceptual space, and the
// linear-light values that mip levels are averaged in. All in integers, so
// that every platform picks the same palette index for the same colour.
#pragma once

#include <array>
#include <cstdint>

#include "wad/palette.h"

namespace tamro {

// An sRGB byte as linear light, 0..65535: round(65535 * linear(i / 255)).
extern const std::array<std::uint16_t, 256> LinearLightTable;
inline std::uint16_t linearLight(std::uint8_t srgb) { return LinearLightTable[srgb]; }

// The sRGB byte whose linear light is closest to `linear` (the lower on a tie).
std::uint8_t srgbByte(std::uint32_t linear);

// The largest r with r^3 <= x, for x below 2^51, by halving the range.
std::int64_t cubeRootByHalving(std::uint64_t x);

// A colour in OKLab, fixed point (L of white about 2^20).
struct Lab {
    std::int64_t l, a, b;
};

// OKLab's two matrices, times 2^14, rounded.
inline constexpr std::int64_t ToLms[3][3] = {{6754, 8787, 843}, {3472, 11153, 1760}, {1447, 4616, 10322}};
inline constexpr std::int64_t ToLab[3][3] = {{3448, 13003, -67}, {32408, -39790, 7383}, {424, 12825, -13249}};

// The cone response of linear light (each 0..65535), before its cube root:
// below 2^30, so that shifted by 18 it stays below 2^48.
inline std::int64_t coneResponse(int cone, const std::int64_t linear[3]) {
    return ToLms[cone][0] * linear[0] + ToLms[cone][1] * linear[1] + ToLms[cone][2] * linear[2];
}

// OKLab from the three cube roots of the cone responses (each shifted by 18).
inline Lab labOfRoots(const std::int64_t root[3]) {
    std::int64_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = (ToLab[i][0] * root[0] + ToLab[i][1] * root[1] + ToLab[i][2] * root[2]) >> 10;
    return {out[0], out[1], out[2]};
}

// The plain conversion, with cubeRootByHalving.
Lab okLab(Rgb colour);

// The squared distance of two OKLab colours.
inline std::int64_t labDistance(const Lab& p, const Lab& q) {
    const std::int64_t dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// Which part of the palette a pixel may take: the rows drawn in the light
// of the level (0..223), or every index, the full-bright rows 224..255 too.
enum class Brightness { Lit, FullBright };

inline constexpr int FullBrightFirst = 224;

// The index engines draw as a hole in a fence texture (a name starting with "{").
inline constexpr int FenceHole = 255;

// The last index a pixel may take: 223 when lit, else 255, or 254 in a fence,
// whose 255 is the hole and never an opaque pixel.
inline int lastIndex(Brightness brightness, bool fence) {
    return brightness == Brightness::Lit ? FullBrightFirst - 1 : fence ? FenceHole - 1 : 255;
}

// The plain model: every colour 0..last looked at, the first of the nearest kept.
std::uint8_t nearestByScan(const std::array<Lab, 256>& lab, const Lab& want, int last);

// The palette in OKLab.
std::array<Lab, 256> paletteLab(const Palette& palette);

}  // namespace tamro
