// A level at full capacity (651 brushes, 101 entities) from the tests' level
// generator, converted by a whole run in-process and compared, whole,
// with the map reference. Where long double is the x87 extended format, the
// reference's corners are held against the hardware's own arithmetic too:
// the products and sums rounded by the x87 unit, sinl and cosl, each step
// rounded on its own, sharing no code with the reference or the converter.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/corner_reference.h"
#include "support/level_builder.h"
#include "support/map_reference.h"
#include "support/memory_platform.h"
#include "support/random_level.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

constexpr int Brushes = 651;
constexpr int Entities = 101;
constexpr std::size_t BrushSize = 50;
constexpr std::size_t EntitySize = 313;

bool hasX87LongDouble() {
#if defined(__x86_64__) || defined(__i386__)
    return std::numeric_limits<long double>::digits == 64;
#else
    return false;
#endif
}

// ---------------------------------------------------------------------------
// The level, from the tests' generator and a fixed seed.

struct RawLevel {
    std::string brushes;   // Brushes records of 50 bytes
    std::string entities;  // Entities records of 313 bytes
};

// About 20.364152007212 degrees: 8 cos r = 7.4999999999988 for its radian value r.
const Real6 LiftedToTie = real6Bytes(0x85, 0x0E, 0x87, 0xC8, 0xE9, 0x22);

RawLevel makeLevel() {
    Random rng(0x7A3D0C11u);
    std::vector<EntityRecord> entities;
    for (int e = 0; e < Entities; ++e) entities.push_back(randomEntity(rng));
    // The boxes whose corners the geometry's worked cases fix: the settling
    // through six bytes, a wrap after a rotation, ten turns, a wrap in the move;
    // and a new value a hair below 7.5 that only rounding to 40 bits lifts to
    // the tie 7.5, which settles to 8 (cut off instead, it would give 7).
    std::vector<BrushRecord> fixed = {
        box({0, 0, 0}, {8, 0, 0}, 0, "", {Real6{}, Real6{}, LiftedToTie}),
        box({0, 0, 0}, {5, 5, 5}, 3, "", {real6Bytes(0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F)}),
        box({0, 0, 0}, {30000, 30000, 0}, 50, "", degrees(0, 0, 45)),
        box({0, 0, 0}, {10000, 10000, 0}, 17, "", degrees(0, 0, 3600)),
        box({32767, 0, 0}, {1, 1, 1}, 99),
    };
    std::vector<BrushRecord> brushes;
    for (int b = 0; b < Brushes; ++b) {
        BrushRecord brush;
        if (b % 160 == 7 && !fixed.empty()) {
            brush = fixed.back();
            fixed.pop_back();
            brush.texture = randomText<TextureRoom>(rng);
        } else {
            // Angles of moderate reach: the hardware's own sine, compared
            // below, holds its last bit there.
            brush = randomBrush(rng, Entities, Reach::Moderate, 0.075);
        }
        brushes.push_back(brush);
    }
    return {brushFileBytes(brushes), entityFileBytes(entities)};
}

// ---------------------------------------------------------------------------
// The map rebuilt from the bytes.

std::int16_t getI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

long double fromSixBytes(const std::uint8_t* p) {
    if (p[0] == 0) return 0.0L;
    const std::uint64_t fraction = std::uint64_t{p[1]} | std::uint64_t{p[2]} << 8 | std::uint64_t{p[3]} << 16 |
                                   std::uint64_t{p[4]} << 24 | std::uint64_t{p[5] & 0x7Fu} << 32;
    const long double magnitude =
        std::ldexp(static_cast<long double>((std::uint64_t{1} << 39) | fraction), p[0] - 129 - 39);
    return (p[5] & 0x80) != 0 ? -magnitude : magnitude;
}

// The value the six-byte real keeps of `x`: 40 significant bits, a tie away
// from zero, below 2^-128 nothing.
long double throughSixBytes(long double x) {
    if (x == 0.0L) return 0.0L;
    int exponent = 0;
    const long double m = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
    if (exponent + 128 <= 0) return 0.0L;
    const auto significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
    std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1);
    if (kept == std::uint64_t{1} << 40) {
        kept >>= 1;
        ++exponent;
    }
    const long double magnitude = std::ldexp(static_cast<long double>(kept), exponent - 40);
    return x < 0 ? -magnitude : magnitude;
}

std::int16_t wrap(long long value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

std::int16_t settle(long double x) { return wrap(static_cast<long long>(std::nearbyint(throughSixBytes(x)))); }

const long double DegreeFactor = 3.14159L / 180;

struct Oracle {
    long double sine, cosine;
};

Oracle turn(const std::uint8_t* angle) {
    // volatile: the product is rounded once, on its own.
    const volatile long double product = fromSixBytes(angle) * DegreeFactor;
    const long double radians = throughSixBytes(product);
    return {std::sin(radians), std::cos(radians)};
}

// Counts the new values that lie so close to a rounding boundary that a sine
// a few units off in its last bit could settle them differently: where the
// data holds none, the comparison below cannot be blamed on the C library.
int closeCalls = 0;

std::int16_t settleChecked(long double x, std::int16_t a, std::int16_t b) {
    const long double margin =
        std::ldexp(std::fabs(static_cast<long double>(a)) + std::fabs(static_cast<long double>(b)), -60);
    const std::int16_t s = settle(x);
    if (settle(x - margin) != s || settle(x + margin) != s) ++closeCalls;
    return s;
}

void rotate(std::int16_t& a, std::int16_t& b, const Oracle& t) {
    const long double la = a, lb = b;
    const volatile long double ac = la * t.cosine, bs = lb * t.sine;
    const volatile long double as = la * t.sine, bc = lb * t.cosine;
    const volatile long double newA = ac - bs, newB = as + bc;
    const std::int16_t settledA = settleChecked(newA, a, b);
    const std::int16_t settledB = settleChecked(newB, a, b);
    a = settledA;
    b = settledB;
}

struct Corner {
    std::int16_t x, y, z;
};

std::array<Corner, 8> corners(const std::uint8_t* brush) {
    static const int signs[8][3] = {{-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1},
                                    {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    const Oracle rx = turn(brush + 12), ry = turn(brush + 18), rz = turn(brush + 24);
    std::array<Corner, 8> out{};
    for (int k = 0; k < 8; ++k) {
        auto start = [&](int axis) {
            const std::int16_t half = getI16(brush + 6 + 2 * axis);
            return signs[k][axis] > 0 ? half : wrap(-static_cast<long long>(half));
        };
        std::int16_t x = start(0), y = start(1), z = start(2);
        rotate(y, z, rx);
        rotate(x, z, ry);
        rotate(x, y, rz);
        out[static_cast<std::size_t>(k)] = {wrap(x + getI16(brush + 0)), wrap(y + getI16(brush + 2)),
                                            wrap(z + getI16(brush + 4))};
    }
    return out;
}

TEST(FullLevel, DegreeFactorIsTheExtendedNearestTo314159Over180) {
    if (!hasX87LongDouble()) GTEST_SKIP() << "long double is not the x87 extended format here";
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &DegreeFactor, sizeof DegreeFactor);
    const unsigned char expected[10] = {0x59, 0x84, 0x13, 0x6F, 0x28, 0x2D, 0xFA, 0x8E, 0xF9, 0x3F};
    EXPECT_EQ(std::memcmp(bytes, expected, 10), 0);
}

// Checks of the x87 arithmetic itself, on values the six-byte format fixes.
TEST(FullLevel, HardwareArithmeticMatchesKnownValues) {
    if (!hasX87LongDouble()) GTEST_SKIP() << "long double is not the x87 extended format here";
    const std::uint8_t ninety[6] = {0x87, 0, 0, 0, 0, 0x34};
    EXPECT_EQ(fromSixBytes(ninety), 90.0L);
    const std::uint8_t junkZero[6] = {0, 0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(fromSixBytes(junkZero), 0.0L);
    EXPECT_EQ(throughSixBytes(1.0L + std::ldexp(1.0L, -40)), 1.0L + std::ldexp(1.0L, -39));
    EXPECT_EQ(throughSixBytes(-(1.0L + std::ldexp(1.0L, -40))), -(1.0L + std::ldexp(1.0L, -39)));
    EXPECT_EQ(throughSixBytes(1.0L + std::ldexp(1.0L, -40) - std::ldexp(1.0L, -63)), 1.0L);
    EXPECT_EQ(throughSixBytes(2.0L - std::ldexp(1.0L, -40)), 2.0L);
    EXPECT_EQ(throughSixBytes(std::ldexp(1.0L, -129)), 0.0L);
    EXPECT_EQ(settle(2.5L), 2);
    EXPECT_EQ(settle(-3.5L), -4);
    EXPECT_EQ(settle(42426.40687L), -23110);
    EXPECT_EQ(fromSixBytes(real6(-90).bytes.data()), -90.0L);
    EXPECT_EQ(fromSixBytes(real6(3600).bytes.data()), 3600.0L);
    // The cube of half 10 turned (30, 45, 60): corner 2 is (-5, -1, 17).
    const std::array<std::uint8_t, BrushSize> cube =
        encodeBrush(box({0, 0, 0}, {10, 10, 10}, 0, "", degrees(30, 45, 60)));
    const Corner c2 = corners(cube.data())[1];
    EXPECT_EQ(c2.x, -5);
    EXPECT_EQ(c2.y, -1);
    EXPECT_EQ(c2.z, 17);
    // Corner 2 of half (8, 0, 0) turned about Z: 8 cos r lies just below 7.5.
    const long double newX = 8 * std::cos(throughSixBytes(fromSixBytes(LiftedToTie.bytes.data()) * DegreeFactor));
    EXPECT_LT(newX, 7.5L);
    EXPECT_GT(newX, 7.5L - 1e-11L);
    EXPECT_EQ(throughSixBytes(newX), 7.5L);
    const std::array<std::uint8_t, BrushSize> lifted =
        encodeBrush(box({0, 0, 0}, {8, 0, 0}, 0, "", {Real6{}, Real6{}, LiftedToTie}));
    EXPECT_EQ(corners(lifted.data())[1].x, 8);
}

TEST(FullLevel, WholeMapMatchesTheReference) {
    const RawLevel level = makeLevel();
    ASSERT_EQ(level.brushes.size(), Brushes * BrushSize);
    ASSERT_EQ(level.entities.size(), Entities * EntitySize);

    MemoryPlatform disk;
    disk.files["full.k_b"] = level.brushes;
    disk.files["full.k_e"] = level.entities;
    ASSERT_EQ(runOn(disk, tamroMain, {"full"}), 0) << disk.console;
    EXPECT_EQ(disk.console, reportText("FULL", Brushes, Entities, "FULL.MAP"));
    expectSameMap(disk.files.at("full.map"), expectedMap(brushRecords(level.brushes), entityRecords(level.entities)));
}

TEST(FullLevel, ReferenceCornersMatchTheHardware) {
    if (!hasX87LongDouble()) GTEST_SKIP() << "long double is not the x87 extended format here";
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    const RawLevel level = makeLevel();
    closeCalls = 0;
    reference::Reference plain;
    for (const tamro::BrushBytes& brush : brushRecords(level.brushes)) {
        const std::array<Corner, 8> x87 = corners(brush.data());
        const auto expected = plain.corners(reference::rawBrush(brush));
        ASSERT_TRUE(expected.has_value());
        for (std::size_t k = 0; k < 8; ++k) {
            const Point& p = (*expected)[k];
            EXPECT_TRUE(x87[k].x == p.x && x87[k].y == p.y && x87[k].z == p.z)
                << "corner " << k + 1 << ": x87 (" << x87[k].x << ' ' << x87[k].y << ' ' << x87[k].z << "), reference ("
                << p.x << ' ' << p.y << ' ' << p.z << ")";
        }
    }
    EXPECT_EQ(closeCalls, 0) << "the generated level has values at a rounding boundary; pick another seed";
}

}  // namespace
}  // namespace tamro::test
