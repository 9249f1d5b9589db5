// The one generator of random levels for the tests: the full level, the
// levels every platform converts, and the random cases of the corner and
// rotation tests. The values come from the raw words of std::mt19937_64,
// which the C++ standard fixes, cut into values here by hand (the standard
// distributions differ between libraries), so the same seed gives the same
// records on every host.
#pragma once

#include <cstdint>
#include <random>

#include "level/records.h"
#include "support/level_builder.h"

namespace tamro::test {

class Random {
public:
    explicit Random(std::uint64_t seed) : words_(seed) {}

    // The top `count` bits of one raw word, 1 <= count <= 64.
    std::uint64_t bits(int count) { return words_() >> (64 - count); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(bits(8)); }

    // Uniform in [0, n), n >= 1: words past the last whole multiple of n
    // are drawn again, so no value is favoured.
    std::uint64_t below(std::uint64_t n);

    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
    }

    // Uniform in [0, 1) on the 2^53 doubles spaced 2^-53 apart.
    double unit();
    double uniform(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double p) { return unit() < p; }
    bool coin() { return bits(1) != 0; }

    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::mt19937_64 words_;
};

inline constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;

// Six bytes from the exponent byte, the 39-bit fraction and the sign.
Real6 raw6(int exponent, std::uint64_t fraction, bool negative = false);

// A Real6 of random fields: an exponent byte in [low, high], a fraction of
// `fractionBits` random bits and a random sign, drawn in that order.
Real6 randomRaw6(Random& rng, int low, int high, int fractionBits = 39);

// How far the random angles reach.
enum class Reach {
    // Up to about two million degrees: where a long double sine of the
    // x87 unit still holds its last bit, for the test that compares with it.
    Moderate,
    // Up to just below 2^63 radians, the deepest argument reductions.
    Far,
};

// A 16-bit value: the ends of the range, small ones, any.
std::int16_t randomInt16(Random& rng);
Xyz randomXyz(Random& rng);

// Angles of every kind: zero (also with other bytes behind a zero exponent
// byte), multiples of 90 far beyond one turn, the usual ones, tiny ones,
// ordinary fractions, random bytes, and with Reach::Far huge ones.
Real6 randomAngle(Random& rng, Reach reach);
Angles randomAngles(Random& rng, Reach reach);

// A text field: a length up to the room, printable bytes, quotes and bytes
// 0x80..0xFF, other bytes behind the length; now and then a length byte
// above the room.
template <std::size_t Room>
LengthText<Room> randomText(Random& rng);

// A random box of a level of `entities` entities; with chance `strays` it
// belongs to no loaded entity.
BrushRecord randomBrush(Random& rng, int entities, Reach reach, double strays = 0.05);
EntityRecord randomEntity(Random& rng);

}  // namespace tamro::test
