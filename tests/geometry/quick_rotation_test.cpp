// The quick rotation against the plain rotatePair it stands for: wherever
// rotatePairQuick answers, its pair is the plain one; where it declines, it
// leaves the pair alone; quickBoxCorners gives boxCorners' corners. The turns
// are those of real angles and made-up sines and cosines at the edges of the
// proof (magnitudes of exactly 1, just below, above 1); the pairs are random,
// at the ends of the 16-bit range, and placed within a hair of half-integers.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/box_corner.h"
#include "geometry/quick_rotation.h"
#include "numeric/extended.h"
#include "numeric/hex_text.h"
#include "support/level_builder.h"
#include "support/random_level.h"

namespace tamro {
namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

using test::hex;

struct Tally {
    long pairs = 0, declined = 0;
};

// One pair under one turn: the quick answer, when there is one, is the plain
// one; a declined pair is untouched.
void check(std::int16_t a, std::int16_t b, const SineCosine& sc, Tally& tally) {
    const QuickTurn quick = quickTurnOf(sc);
    std::int16_t wantA = a, wantB = b;
    rotatePair(wantA, wantB, sc);
    std::int16_t gotA = a, gotB = b;
    ++tally.pairs;
    if (rotatePairQuick(gotA, gotB, quick)) {
        ASSERT_EQ(gotA, wantA) << "(" << a << ", " << b << ") by sin " << hex(sc.sine) << " cos " << hex(sc.cosine);
        ASSERT_EQ(gotB, wantB) << "(" << a << ", " << b << ") by sin " << hex(sc.sine) << " cos " << hex(sc.cosine);
    } else {
        ++tally.declined;
        ASSERT_EQ(gotA, a) << "a declined pair was changed";
        ASSERT_EQ(gotB, b) << "a declined pair was changed";
    }
}

Extended value(bool negative, int unbiasedExponent, std::uint64_t significand) {
    return Extended{negative, static_cast<std::uint16_t>(ExtendedBias + unbiasedExponent), significand};
}

// Sines and cosines of real angles: whole, half and odd degrees, tiny angles
// whose cosine rounds to exactly 1, huge ones, and random six-byte angles.
std::vector<SineCosine> angleTurns(test::Random& rng) {
    std::vector<SineCosine> turns;
    for (const double degrees : {30.0, 45.0, 60.0, 90.0, -90.0, 180.0, 270.0, 1.0, 0.5, 17.5, -200.0, 1000.0, 1e-9,
                                 -1e-7, 1e-3, 89.9999, 3600.0, 1e12}) {
        turns.push_back(turnOf(test::real6(degrees)));
    }
    for (int i = 0; i < 40; ++i) turns.push_back(turnOf(test::randomAngle(rng, test::Reach::Far)));
    return turns;
}

// Made-up sines and cosines at the edges of the proof: it needs only that
// both have a magnitude of at most 1, not that they belong to one angle.
std::vector<SineCosine> edgeTurns() {
    const Extended one = value(false, 0, TopBit), minusOne = value(true, 0, TopBit);
    const Extended belowOne = value(false, -1, ~std::uint64_t{0});  // 1 - 2^-64
    const Extended aboveOne = value(false, 0, TopBit | 1u);         // 1 + 2^-63: not usable
    const Extended half = value(false, -1, TopBit), zero{}, minusZero{true, 0, 0};
    const Extended tiny = value(false, -40, 0xB504F333F9DE6484u);
    const Extended justAboveHalf = value(false, -1, TopBit | (std::uint64_t{1} << 20));
    return {
        {zero, one},
        {one, zero},
        {minusZero, minusOne},
        {minusOne, zero},
        {belowOne, belowOne},
        {belowOne, tiny},
        {tiny, belowOne},
        {half, half},
        {half, minusOne},
        {justAboveHalf, half},
        {aboveOne, zero},
        {zero, aboveOne},
        {value(true, -1, 0xB504F333F9DE6484u), value(false, -1, 0xB504F333F9DE6484u)},
    };
}

TEST(QuickRotation, EqualsThePlainRotationOnRandomPairs) {
    test::Random rng(29);
    const auto run = [&rng](const std::vector<SineCosine>& turns, Tally& tally) {
        for (const SineCosine& sc : turns) {
            for (int i = 0; i < 20000 && !HasFatalFailure(); ++i)
                check(test::randomInt16(rng), test::randomInt16(rng), sc, tally);
        }
    };
    Tally angles, edges;
    run(angleTurns(rng), angles);
    run(edgeTurns(), edges);
    std::printf("quick rotation declined %ld of %ld random pairs under real angles, %ld of %ld under made-up turns\n",
                angles.declined, angles.pairs, edges.declined, edges.pairs);
    // Declining is always safe; declining often would throw the speed away.
    EXPECT_LT(angles.declined, angles.pairs / 1000);
}

TEST(QuickRotation, EqualsThePlainRotationAtTheEndsOfTheRange) {
    const std::int16_t ends[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
    test::Random rng(31);
    std::vector<SineCosine> turns = angleTurns(rng);
    const std::vector<SineCosine> edges = edgeTurns();
    turns.insert(turns.end(), edges.begin(), edges.end());
    Tally tally;
    for (const SineCosine& sc : turns) {
        for (const std::int16_t a : ends) {
            for (const std::int16_t b : ends) {
                check(a, b, sc, tally);
                if (HasFatalFailure()) return;
            }
        }
    }
    std::printf("quick rotation declined %ld of %ld pairs at the ends of the range\n", tally.declined, tally.pairs);
}

// Pairs whose new first coordinate lies within about 2^-20 of a
// half-integer, from below and above, right across the margin of 2^-23 that
// the quick rotation keeps: with sine 0 the new value is a * cosine, so the
// cosine is chosen as (k + 1/2 + offset) / a. Then every pair of a cosine of
// 1/2 and a sine of 0, whose new values are exact halves.
TEST(QuickRotation, EqualsThePlainRotationNextToHalfIntegers) {
    std::mt19937_64 rng(37);
    test::Random others(41);  // the second coordinates
    Tally tally;
    long answeredNear = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::int32_t magnitude = 1 + static_cast<std::int32_t>(rng() % 32768);
        const auto a = static_cast<std::int16_t>((rng() & 1) != 0 ? -magnitude : magnitude);
        const double k = static_cast<double>(rng() % static_cast<std::uint64_t>(magnitude));
        const double offset = std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() % 129) - 64), -26);
        const double cosine = (k + 0.5 + offset) / magnitude;  // within [0, 1]
        if (cosine > 1) continue;
        const Extended wide = cosine == 0 ? Extended{} : [&] {
            int exponent = 0;
            const double fraction = std::frexp(cosine, &exponent);
            return value(false, exponent - 1, static_cast<std::uint64_t>(std::ldexp(fraction, 64)));
        }();
        const SineCosine sc{Extended{}, wide};
        const long before = tally.declined;
        check(a, test::randomInt16(others), sc, tally);
        if (HasFatalFailure()) return;
        if (tally.declined == before && std::fabs(offset) < std::ldexp(1.0, -21)) ++answeredNear;
    }
    const SineCosine halves{Extended{}, value(false, -1, TopBit)};
    for (std::int32_t a = -32768; a <= 32767; a += 7) {
        check(static_cast<std::int16_t>(a), static_cast<std::int16_t>(a ^ 0x5A5A), halves, tally);
        if (HasFatalFailure()) return;
    }
    std::printf("quick rotation declined %ld of %ld pairs next to half-integers; answered %ld within 2^-21\n",
                tally.declined, tally.pairs, answeredNear);
    // The cases must reach past the margin on both sides: some answered
    // close to a half, some declined.
    EXPECT_GT(answeredNear, 0);
    EXPECT_GT(tally.declined, 0);
}

// A real angle whose new coordinate is a tie only after settling: 5 cos - 5 sin
// is 4.5 + 4.9e-14 in extended, exactly 4.5 through six bytes, so 4; the quick
// rotation must decline it or give 4 too.
TEST(QuickRotation, EqualsThePlainRotationWhereSettlingMakesATie) {
    const SineCosine turn = turnOf(test::real6Bytes(0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F));
    Tally tally;
    check(5, 5, turn, tally);
    std::int16_t a = 5, b = 5;
    rotatePair(a, b, turn);
    EXPECT_EQ(a, 4);
}

// The wrapper the product calls gives the plain model's corners and steps: boxes of
// every size with real and made-up angles, at the ends of the range.
TEST(QuickRotation, QuickBoxCornersAreThePlainCorners) {
    std::mt19937_64 rng(20261225);
    const auto any16 = [&] { return static_cast<std::int16_t>(static_cast<std::uint16_t>(rng())); };
    const auto small = [&] { return static_cast<std::int16_t>(static_cast<int>(rng() % 4001) - 2000); };
    for (int i = 0; i < 20000; ++i) {
        BrushRecord brush{.centerX = small(),
                          .centerY = small(),
                          .centerZ = small(),
                          .halfExtentX = i % 4 == 0 ? any16() : small(),
                          .halfExtentY = small(),
                          .halfExtentZ = i % 5 == 0 ? any16() : small()};
        // 0 and angles whose radian value is zero are the skipped turns.
        const double angles[] = {0, 90, 45, 33, 7.5, -30, 180, 1e-9, 359.999, 1e-37, -0.0};
        brush.angleX = test::real6(angles[rng() % 11] + (i % 3 == 0 ? static_cast<double>(rng() % 3600) / 10 : 0));
        brush.angleY = test::real6(angles[rng() % 11]);
        brush.angleZ = test::real6Bytes(static_cast<std::uint8_t>(rng() % 140), static_cast<std::uint8_t>(rng()),
                                        static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                        static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()));
        CornerSteps quickSteps, plainSteps;
        ASSERT_EQ(quickBoxCorners(brush, &quickSteps), boxCorners(brush, &plainSteps)) << "brush " << i;
        for (const auto step :
             {&CornerSteps::signedExtents, &CornerSteps::afterX, &CornerSteps::afterY, &CornerSteps::afterZ}) {
            ASSERT_EQ(quickSteps.*step, plainSteps.*step) << "brush " << i;
        }
    }
}

// Where a corner's opposite is not its negation: a half-extent of -32768,
// or a turn that settles a coordinate to 32768 or past it (wrapped to
// -32768 and beyond) before the next turn. 23171 * sqrt 2 = 32768.4.
TEST(QuickRotation, QuickBoxCornersWhereACoordinateWrapsToMinus32768) {
    struct Case {
        std::int16_t x, y, z;
        double angleX, angleY, angleZ;
    };
    const Case cases[] = {
        {-32768, 10, 20, 0, 0, 0},         {-32768, 10, 20, 30, 60, 90},         {5, -32768, 7, 45, 0, 45},
        {5, 7, -32768, 12.5, 33, 0},       {100, 23171, 23171, 45, 30, 0},       {100, 23171, 23171, -45, 10, 20},
        {23171, 9, 23171, 0, 45, 60},      {23171, 23171, 9, 0, 0, 45},          {23170, 23170, 23170, 45, 45, 45},
        {32767, 32767, 32767, 45, 45, 45}, {-32768, -32768, -32768, 45, 45, 45}, {32767, 1, 1, 0, 0, 180},
    };
    for (const Case& c : cases) {
        BrushRecord brush{
            .centerX = 3, .centerY = -4, .centerZ = 5, .halfExtentX = c.x, .halfExtentY = c.y, .halfExtentZ = c.z};
        brush.angleX = test::real6(c.angleX);
        brush.angleY = test::real6(c.angleY);
        brush.angleZ = test::real6(c.angleZ);
        CornerSteps quickSteps, plainSteps;
        ASSERT_EQ(quickBoxCorners(brush, &quickSteps), boxCorners(brush, &plainSteps))
            << c.x << " " << c.y << " " << c.z << " at " << c.angleX << " " << c.angleY << " " << c.angleZ;
        for (const auto step :
             {&CornerSteps::signedExtents, &CornerSteps::afterX, &CornerSteps::afterY, &CornerSteps::afterZ}) {
            ASSERT_EQ(quickSteps.*step, plainSteps.*step) << c.x << " " << c.y << " " << c.z;
        }
        // Without steps asked for, the same corners.
        ASSERT_EQ(quickBoxCorners(brush), boxCorners(brush));
    }
}

}  // namespace
}  // namespace tamro
