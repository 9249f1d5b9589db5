// The quick colour matching against the plain model it wraps: the search by
// lightness gives the scan's index for every colour tried, over palettes
// made to tie (equal colours, equal lightness); the stepped cube root and
// the table of sRGB bytes give the halving's and srgbByte's results.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/texture_fixtures.h"
#include "wad/colour_match.h"
#include "wad/colour_match_quick.h"

namespace tamro::test {
namespace {

std::array<Lab, 256> labOf(const Palette& palette) {
    std::array<Lab, 256> lab{};
    for (std::size_t i = 0; i < 256; ++i) lab[i] = okLab(palette.colours[i]);
    return lab;
}

TEST(QuickColourMatch, SameIndexAsTheScan) {
    Noise noise(3);
    Palette random, repeated, greys, few;
    for (std::size_t i = 0; i < 256; ++i) {
        random.colours[i] = {noise.next(), noise.next(), noise.next()};
        // Every colour four times, so that ties are the rule.
        repeated.colours[i] = {static_cast<std::uint8_t>(i / 4 * 4), static_cast<std::uint8_t>(255 - i / 4 * 4), 90};
        // One lightness for many colours: greys repeated at every step of 16.
        greys.colours[i] = {static_cast<std::uint8_t>(i % 16 * 17), static_cast<std::uint8_t>(i % 16 * 17),
                            static_cast<std::uint8_t>(i % 16 * 17)};
        // Almost all black, two colours apart.
        few.colours[i] = i == 200 ? Rgb{255, 0, 0} : i == 250 ? Rgb{0, 0, 255} : Rgb{0, 0, 0};
    }
    for (const Palette* palette : {&random, &repeated, &greys, &few}) {
        const std::array<Lab, 256> lab = labOf(*palette);
        for (const int last : {FullBrightFirst - 1, 255}) {
            const LightnessOrder order(lab, last);
            Noise colours(11);
            for (int n = 0; n < 40000; ++n) {
                // Random colours, and every palette colour itself (a distance of 0).
                const Rgb colour = n < 256 ? palette->colours[static_cast<std::size_t>(n)]
                                           : Rgb{colours.next(), colours.next(), colours.next()};
                const Lab want = okLab(colour);
                ASSERT_EQ(order.nearest(want), nearestByScan(lab, want, last))
                    << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue} << " last " << last;
            }
        }
    }
}

TEST(QuickColourMatch, CubeRootAndSrgbBytes) {
    // Every linear value the averaging can give.
    for (std::uint32_t v = 0; v <= 65535; ++v) ASSERT_EQ(srgbByteQuick(v), srgbByte(v)) << v;
    // Exact cubes and their neighbours over the whole range used (up to 2^48),
    // where a floating-point estimate is most likely off by one.
    for (std::uint64_t r = 0; r <= (1u << 16) + 1; r += 1 + r / 64) {
        for (const std::uint64_t x : {r * r * r, r * r * r + 1, r * r * r - (r > 0 ? 1 : 0)}) {
            ASSERT_EQ(cubeRootQuick(x), cubeRootByHalving(x)) << x;
        }
    }
    Noise noise(5);
    for (int n = 0; n < 100000; ++n) {
        std::uint64_t x = 0;
        for (int b = 0; b < 6; ++b) x = x << 8 | noise.next();
        ASSERT_EQ(cubeRootQuick(x), cubeRootByHalving(x)) << x;
    }
}

}  // namespace
}  // namespace tamro::test
