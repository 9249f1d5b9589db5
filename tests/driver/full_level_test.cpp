// A level at full capacity (651 brushes, 101 entities), generated straight
// into record bytes, converted by a whole run in-process and compared, whole,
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
#include "support/map_reference.h"
#include "support/memory_platform.h"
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
// The level, generated from a fixed seed straight into record bytes.

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }
    std::int16_t int16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(next())); }

private:
    std::uint64_t state_;
};

using Bytes6 = std::array<std::uint8_t, 6>;

// The six-byte real of a whole number of degrees (exact below 2^39).
Bytes6 wholeDegrees(long long n) {
    if (n == 0) return {};
    const bool negative = n < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    int top = 63;
    while ((magnitude >> top) == 0) --top;
    const unsigned long long fraction = (magnitude << (39 - top)) & ((1ull << 39) - 1);
    return {
        static_cast<std::uint8_t>(129 + top),      static_cast<std::uint8_t>(fraction),
        static_cast<std::uint8_t>(fraction >> 8),  static_cast<std::uint8_t>(fraction >> 16),
        static_cast<std::uint8_t>(fraction >> 24), static_cast<std::uint8_t>((fraction >> 32) | (negative ? 0x80 : 0))};
}

Bytes6 randomAngle(Random& rng) {
    static const long long whole[] = {90,   -90,   180, -180, 270, -270, 360, -360, 450, 540, -630, 720, -720, 1080,
                                      3600, -9000, 30,  -30,  45,  -45,  60,  -60,  120, 135, 150,  225, 315};
    switch (rng.below(10)) {
        case 0:
            return {};
        case 1: {  // exponent byte 0: zero, whatever the other bytes hold
            Bytes6 junk{};
            for (std::size_t i = 1; i < 6; ++i) junk[i] = rng.byte();
            return junk;
        }
        case 2:
        case 3:
            return wholeDegrees(whole[rng.below(sizeof whole / sizeof whole[0])]);
        case 4: {  // small fractions of a degree
            Bytes6 r{static_cast<std::uint8_t>(110 + rng.below(19)),
                     rng.byte(),
                     rng.byte(),
                     rng.byte(),
                     rng.byte(),
                     rng.byte()};
            return r;
        }
        default: {  // any pattern of moderate size, up to about two million degrees
            Bytes6 r{static_cast<std::uint8_t>(100 + rng.below(51)),
                     rng.byte(),
                     rng.byte(),
                     rng.byte(),
                     rng.byte(),
                     rng.byte()};
            return r;
        }
    }
}

std::int16_t randomCoordinate(Random& rng, bool half) {
    switch (rng.below(8)) {
        case 0: {
            static const std::int16_t extremes[] = {-32768, 32767, -32767, 0, 1, -1, 30000, -30000};
            return extremes[rng.below(8)];
        }
        case 1:
        case 2:
            return rng.int16();
        default: {  // the usual sizes of a level
            const auto value = static_cast<std::int16_t>(rng.below(half ? 600 : 8000));
            return half ? value : static_cast<std::int16_t>(value - 4000);
        }
    }
}

void putI16(std::uint8_t* at, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

// Length byte, then `room` bytes: text of up to the room, junk after it;
// now and then a length byte above the room.
void putText(std::uint8_t* at, std::size_t room, Random& rng, bool quoted) {
    for (std::size_t i = 1; i <= room; ++i) at[i] = rng.byte();  // junk by default
    std::size_t length = rng.below(static_cast<std::uint32_t>(room + 1));
    if (rng.below(12) == 0) length = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t pick = rng.below(40);
        at[1 + i] = pick < 2             ? static_cast<std::uint8_t>(0x80 + rng.below(128))  // high bytes pass too
                    : quoted && pick < 6 ? '"'
                                         : static_cast<std::uint8_t>(' ' + 1 + rng.below(94));
    }
    at[0] = static_cast<std::uint8_t>(length);
    if (rng.below(15) == 0) {
        for (std::size_t i = 1; i <= room; ++i) at[i] = static_cast<std::uint8_t>('A' + rng.below(26));
        at[0] = static_cast<std::uint8_t>(room + 1 + rng.below(static_cast<std::uint32_t>(255 - room)));
    }
}

struct RawLevel {
    std::string brushes;   // Brushes records of 50 bytes
    std::string entities;  // Entities records of 313 bytes
};

std::array<std::uint8_t, BrushSize> brushRecord(std::int16_t cx, std::int16_t cy, std::int16_t cz, std::int16_t hx,
                                                std::int16_t hy, std::int16_t hz, const Bytes6& ax, const Bytes6& ay,
                                                const Bytes6& az, std::uint16_t owner) {
    std::array<std::uint8_t, BrushSize> r{};
    putI16(&r[0], cx);
    putI16(&r[2], cy);
    putI16(&r[4], cz);
    putI16(&r[6], hx);
    putI16(&r[8], hy);
    putI16(&r[10], hz);
    std::memcpy(&r[12], ax.data(), 6);
    std::memcpy(&r[18], ay.data(), 6);
    std::memcpy(&r[24], az.data(), 6);
    putI16(&r[30], static_cast<std::int16_t>(owner));
    return r;
}

// About 20.364152007212 degrees: 8 cos r = 7.4999999999988 for its radian value r.
const Bytes6 LiftedToTie{0x85, 0x0E, 0x87, 0xC8, 0xE9, 0x22};

RawLevel makeLevel() {
    Random rng(0x7A3D0C11u);
    RawLevel level;
    for (int e = 0; e < Entities; ++e) {
        std::array<std::uint8_t, EntitySize> r{};
        static const std::uint8_t flags[] = {0, 1, 1, 1, 2, 255, 1, 0x41};
        r[0] = flags[rng.below(8)];
        putI16(&r[1], randomCoordinate(rng, false));
        putI16(&r[3], randomCoordinate(rng, false));
        putI16(&r[5], randomCoordinate(rng, false));
        for (std::size_t k = 0; k < 6; ++k) putText(&r[7 + 51 * k], 50, rng, true);
        level.entities.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    const Bytes6 zero{};
    // The boxes whose corners the geometry's worked cases fix: the settling
    // through six bytes, a wrap after a rotation, ten turns, a wrap in the move;
    // and a new value a hair below 7.5 that only rounding to 40 bits lifts to
    // the tie 7.5, which settles to 8 (cut off instead, it would give 7).
    std::vector<std::array<std::uint8_t, BrushSize>> fixed = {
        brushRecord(0, 0, 0, 8, 0, 0, zero, zero, LiftedToTie, 0),
        brushRecord(0, 0, 0, 5, 5, 5, {0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F}, zero, zero, 3),
        brushRecord(0, 0, 0, 30000, 30000, 0, zero, zero, wholeDegrees(45), 50),
        brushRecord(0, 0, 0, 10000, 10000, 0, zero, zero, wholeDegrees(3600), 17),
        brushRecord(32767, 0, 0, 1, 1, 1, zero, zero, zero, 99),
    };
    for (int b = 0; b < Brushes; ++b) {
        std::array<std::uint8_t, BrushSize> r;
        if (b % 160 == 7 && !fixed.empty()) {
            r = fixed.back();
            fixed.pop_back();
        } else {
            const std::uint32_t ownerPick = rng.below(40);
            const std::uint16_t owner = ownerPick == 0
                                            ? static_cast<std::uint16_t>(Entities + rng.below(65535 - Entities))
                                        : ownerPick == 1 ? std::uint16_t{65535}
                                        : ownerPick == 2 ? std::uint16_t{Entities}
                                                         : static_cast<std::uint16_t>(rng.below(Entities));
            const std::int16_t cx = randomCoordinate(rng, false), cy = randomCoordinate(rng, false),
                               cz = randomCoordinate(rng, false);
            const std::int16_t hx = randomCoordinate(rng, true), hy = randomCoordinate(rng, true),
                               hz = randomCoordinate(rng, true);
            const Bytes6 ax = randomAngle(rng), ay = randomAngle(rng), az = randomAngle(rng);
            r = brushRecord(cx, cy, cz, hx, hy, hz, ax, ay, az, owner);
        }
        putText(&r[32], 17, rng, false);
        level.brushes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    return level;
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
    const Bytes6 w = wholeDegrees(-90);
    EXPECT_EQ(fromSixBytes(w.data()), -90.0L);
    EXPECT_EQ(fromSixBytes(wholeDegrees(3600).data()), 3600.0L);
    // The cube of half 10 turned (30, 45, 60): corner 2 is (-5, -1, 17).
    const std::array<std::uint8_t, BrushSize> cube =
        brushRecord(0, 0, 0, 10, 10, 10, wholeDegrees(30), wholeDegrees(45), wholeDegrees(60), 0);
    const Corner c2 = corners(cube.data())[1];
    EXPECT_EQ(c2.x, -5);
    EXPECT_EQ(c2.y, -1);
    EXPECT_EQ(c2.z, 17);
    // Corner 2 of half (8, 0, 0) turned about Z: 8 cos r lies just below 7.5.
    const long double newX = 8 * std::cos(throughSixBytes(fromSixBytes(LiftedToTie.data()) * DegreeFactor));
    EXPECT_LT(newX, 7.5L);
    EXPECT_GT(newX, 7.5L - 1e-11L);
    EXPECT_EQ(throughSixBytes(newX), 7.5L);
    const std::array<std::uint8_t, BrushSize> lifted =
        brushRecord(0, 0, 0, 8, 0, 0, Bytes6{}, Bytes6{}, LiftedToTie, 0);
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
