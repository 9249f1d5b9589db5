// The quick colour matching against the plain model it wraps: the cells
// give the scan's index for every OKLab point tried, over palettes made to
// tie (equal colours, equal lightness, rows of close shades), at the cells'
// corners and edges, where a bound that is off by one shows; the matcher
// gives the plain okLab and scan's index for sRGB colours in each range;
// the table's cube root gives the halving's result around every whole root;
// the table of sRGB bytes gives srgbByte's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/random_level.h"
#include "support/texture_fixtures.h"
#include "wad/colour_match.h"
#include "wad/colour_match_quick.h"

namespace tamro::test {
namespace {

struct NamedPalette {
    const char* name;
    Palette palette;
};

std::vector<NamedPalette> palettes() {
    Noise noise(3);
    Palette random, repeated, greys, few, rows;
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
    // Sixteen rows of sixteen shades from near black, as games' palettes are.
    for (std::size_t row = 0; row < 16; ++row) {
        const int hue[3] = {noise.next(), noise.next(), noise.next()};
        for (std::size_t shade = 0; shade < 16; ++shade) {
            std::uint8_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>((hue[k] + 64) * static_cast<int>(shade + 1) / 20);
            rows.colours[row * 16 + shade] = {c[0], c[1], c[2]};
        }
    }
    return {{"random", random}, {"repeated", repeated}, {"greys", greys}, {"few", few}, {"rows", rows}};
}

constexpr int Ranges[] = {FullBrightFirst - 1, FenceHole - 1, 255};

TEST(QuickColourMatch, CellsGiveTheScansIndex) {
    for (const NamedPalette& named : palettes()) {
        const std::array<Lab, 256> lab = paletteLab(named.palette);
        for (const int last : Ranges) {
            SCOPED_TRACE(std::string(named.name) + " to " + std::to_string(last));
            PaletteCells cells(lab, last);
            Random rng(17);
            const auto check = [&](const Lab& want) {
                ASSERT_EQ(cells.nearest(want), nearestByScan(lab, want, last))
                    << want.l << "," << want.a << "," << want.b;
            };
            // The palette's own colours (a distance of 0), and points beside them.
            for (const Lab& p : lab) {
                for (const std::int64_t d : {0, 1, -1, 5000}) check({p.l + d, p.a - d, p.b + d});
            }
            // The corners and edges of cells, small and large, across the whole reach.
            for (int n = 0; n < 5000; ++n) {
                const auto corner = [&](std::int64_t low, int bits) {
                    const std::int64_t side = std::int64_t{1} << bits;
                    const std::int64_t at =
                        low + static_cast<std::int64_t>(rng.below(std::uint64_t{1} << (20 - bits))) * side;
                    return at + (rng.coin() ? 0 : side - 1) + static_cast<std::int64_t>(rng.below(3)) - 1;
                };
                const int bits = rng.coin() ? 14 : 17;
                check({corner(0, bits), corner(-(1 << 19), bits), corner(-(1 << 19), bits)});
            }
            // Anywhere, and outside the cells too.
            for (int n = 0; n < 5000; ++n) {
                check({rng.between(-5000, (1 << 20) + 5000), rng.between(-(1 << 19) - 5000, (1 << 19) + 5000),
                       rng.between(-(1 << 19) - 5000, (1 << 19) + 5000)});
            }
        }
    }
}

TEST(QuickColourMatch, MatcherGivesThePlainModelsIndex) {
    for (const NamedPalette& named : palettes()) {
        const std::array<Lab, 256> lab = paletteLab(named.palette);
        ColourMatcher matcher(named.palette);
        Noise noise(11);
        std::vector<std::uint8_t> pixels;  // the same colours, four bytes each, for the picture's call
        for (int n = 0; n < 10000; ++n) {
            // Every palette colour, the corners and steps of the cube, and random colours.
            const Rgb colour = n < 256    ? named.palette.colours[static_cast<std::size_t>(n)]
                               : n < 4352 ? Rgb{static_cast<std::uint8_t>((n - 256) % 16 * 17),
                                                static_cast<std::uint8_t>((n - 256) / 16 % 16 * 17),
                                                static_cast<std::uint8_t>((n - 256) / 256 * 17)}
                                          : Rgb{noise.next(), noise.next(), noise.next()};
            const Lab want = okLab(colour);
            for (const int last : Ranges) {
                ASSERT_EQ(matcher.nearest(colour, last), nearestByScan(lab, want, last))
                    << named.name << ": " << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue}
                    << " to " << last;
            }
            pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue, noise.next()});
        }
        // A whole picture in one call, in the ranges with cells and in one without (0..99).
        for (const int last : {FullBrightFirst - 1, FenceHole - 1, 255, 99}) {
            ColourMatcher fresh(named.palette);
            std::vector<std::uint8_t> indices(pixels.size() / 4);
            fresh.nearestOfEach(pixels.data(), indices.size(), last, indices.data());
            for (std::size_t i = 0; i < indices.size(); ++i) {
                const Rgb colour{pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]};
                ASSERT_EQ(indices[i], nearestByScan(lab, okLab(colour), last))
                    << named.name << ": colour " << i << " to " << last;
            }
        }
    }
}

TEST(QuickColourMatch, CubeRootAndSrgbBytes) {
    // Every linear value the averaging can give.
    for (std::uint32_t v = 0; v <= 65535; ++v) ASSERT_EQ(srgbByteQuick(v), srgbByte(v)) << v;
    // Every value up to 2^16: the table alone below 2^12, then its first lines.
    for (std::uint64_t x = 0; x <= 65536; ++x) ASSERT_EQ(cubeRootQuick(x), cubeRootByHalving(x)) << x;
    // Around every whole root up to 2^17 (x up to 2^51), where the estimate
    // is checked and a wrong step shows: the cube, its neighbours, and points
    // spread over the gap to the next cube.
    for (std::uint64_t r = 1; r <= (std::uint64_t{1} << 17); ++r) {
        const std::uint64_t cube = r * r * r, gap = 3 * r * r + 3 * r + 1;
        for (const std::uint64_t x : {cube - 1, cube, cube + 1, cube + gap / 2, cube + gap - 1}) {
            if (x < (std::uint64_t{1} << 51)) {
                ASSERT_EQ(cubeRootQuick(x), cubeRootByHalving(x)) << x;
            }
        }
    }
    Random rng(5);
    for (int n = 0; n < 300000; ++n) {
        const std::uint64_t x = rng.bits(static_cast<int>(rng.below(51)) + 1);
        ASSERT_EQ(cubeRootQuick(x), cubeRootByHalving(x)) << x;
    }
    // The conversion with it, for colours of the cube.
    Noise noise(9);
    for (int n = 0; n < 20000; ++n) {
        const Rgb colour{noise.next(), noise.next(), noise.next()};
        const Lab quick = okLabQuick(colour), plain = okLab(colour);
        ASSERT_TRUE(quick.l == plain.l && quick.a == plain.a && quick.b == plain.b);
    }
}

}  // namespace
}  // namespace tamro::test
