// The quick radian value against the plain functions it replaces: every
// exponent byte with both signs, the fractions at their ends, the ones
// that carry or tie in a rounding, and random ones between.
#include "geometry/quick_radians.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "geometry/box_corner.h"
#include "support/level_builder.h"

namespace tamro {
namespace {

Real6 angleOf(std::uint8_t exponent, std::uint64_t fraction, bool negative) {
    Real6 angle;
    angle.bytes[0] = exponent;
    for (int i = 0; i < 4; ++i) angle.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    angle.bytes[5] = static_cast<std::uint8_t>(((fraction >> 32) & 0x7Fu) | (negative ? 0x80u : 0u));
    return angle;
}

void expectPlain(const Real6& angle) {
    const Extended plain = real6ToExtended(degToRad(angle)), quick = quickRadians(angle);
    ASSERT_EQ(quick, plain) << int{angle.bytes[0]} << " " << int{angle.bytes[5]} << " " << int{angle.bytes[1]};
}

TEST(QuickRadians, EveryExponentWithEndAndRandomFractions) {
    constexpr std::uint64_t AllOnes = (std::uint64_t{1} << 39) - 1;
    std::mt19937_64 rng(2026);
    for (int exponent = 0; exponent < 256; ++exponent) {
        for (const bool negative : {false, true}) {
            // 0x652EED82E6: the one fraction whose radian value narrows
            // with a carry out of 40 bits (its product's top 40 bits all
            // ones, the next one set); 2^38, the one whose product is a tie
            // at 64 bits.
            for (const std::uint64_t fraction :
                 {std::uint64_t{0}, std::uint64_t{1}, AllOnes, AllOnes - 1, AllOnes >> 1, std::uint64_t{1} << 38,
                  std::uint64_t{0x652EED82E6}, std::uint64_t{0x652EED82E5}, std::uint64_t{0x652EED82E7}}) {
                expectPlain(angleOf(static_cast<std::uint8_t>(exponent), fraction, negative));
                if (HasFatalFailure()) return;
            }
            for (int i = 0; i < 4000; ++i) {
                expectPlain(angleOf(static_cast<std::uint8_t>(exponent), rng() & AllOnes, negative));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Angles as levels hold them: every tenth of a degree of two turns either way.
TEST(QuickRadians, TenthsOfADegree) {
    for (int tenth = -7200; tenth <= 7200; ++tenth) {
        expectPlain(test::real6(tenth / 10.0));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tamro
