/*
 * Cuts raw 64-bit random words into numbers, and builds Real6 values, text fields and whole
 * records from those. All the generators advance the one Random they are given, so the number and
 * order of draws is part of the result: adding, dropping or swapping a draw changes what the same
 * seed gives from there on.
 */
#include "support/random_level.h"

#include <cmath>

namespace tamro::test {

std::uint64_t Random::below(std::uint64_t n) {
    // The largest multiple of n that UINT64_MAX holds. For n = 10 it ends in 610 where UINT64_MAX
    // ends in 615, so the last six words are drawn again. n must not be 0, as it is the divisor.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    for (;;) {
        const std::uint64_t word = words_();
        if (word < limit) return word % n;
    }
}

// 53 bits fit a double exactly, so nothing is rounded and the largest result is 1 - 2^-53, never
// 1.
double Random::unit() { return std::ldexp(static_cast<double>(bits(53)), -53); }

Real6 raw6(int exponent, std::uint64_t fraction, bool negative) {
    // Without the mask, bits above the 39th could reach the sign bit.
    fraction &= FractionMask;
    // The fraction goes in low byte first. Its top seven bits share the last byte with the sign:
    // fraction bit 38 lands on 0x40, the sign on 0x80.
    return real6Bytes(static_cast<std::uint8_t>(exponent), static_cast<std::uint8_t>(fraction),
                      static_cast<std::uint8_t>(fraction >> 8), static_cast<std::uint8_t>(fraction >> 16),
                      static_cast<std::uint8_t>(fraction >> 24),
                      static_cast<std::uint8_t>((fraction >> 32) | (negative ? 0x80 : 0)));
}

Real6 randomRaw6(Random& rng, int low, int high, int fractionBits) {
    // Draws go into named values first, because the arguments of a call may be evaluated in any
    // order and compilers would then disagree on the records.
    const int exponent = static_cast<int>(rng.between(low, high));
    const std::uint64_t fraction = rng.bits(fractionBits);
    return raw6(exponent, fraction, rng.coin());
}

std::int16_t randomInt16(Random& rng) {
    const double roll = rng.unit();
    // One roll picks the kind: a tenth are edge values, four tenths lie within 512 of zero, and
    // half come from the whole range.
    if (roll < 0.1) {
        static const int edges[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
        return static_cast<std::int16_t>(rng.pick(edges));
    }
    if (roll < 0.5) return static_cast<std::int16_t>(rng.between(-512, 512));
    return static_cast<std::int16_t>(rng.between(-32768, 32767));
}

Xyz randomXyz(Random& rng) {
    const std::int16_t x = randomInt16(rng), y = randomInt16(rng), z = randomInt16(rng);
    return {x, y, z};
}

Real6 randomAngle(Random& rng, Reach reach) {
    // Exponent bytes up to 150 are at most 2^22 degrees; 0xC4 is just below 2^68.
    const int top = reach == Reach::Far ? 0xC4 : 150;
    // With Reach::Moderate the draw ends at 6, so the two huge kinds are out of its reach.
    switch (rng.below(reach == Reach::Far ? 9 : 7)) {
        case 0:  // zero, with other bytes behind the zero exponent byte
            return randomRaw6(rng, 0, 0);
        case 1:  // whole multiples of 90, far beyond one turn as well
            // Up to 8 quarter turns is 720 degrees; up to 400 is 36000 degrees, a hundred turns.
            return real6(90.0 * static_cast<double>(rng.coin() ? rng.between(-8, 8) : rng.between(-400, 400)));
        case 2: {  // the usual angles
            static const double usual[] = {30, 45, 60, -30, -45, -60, 15, 22.5, 135, -135, 1, -1, 0.1};
            return real6(rng.pick(usual));
        }
        case 3:  // small: from the smallest Real6 up to about 1e-3 degrees
            return randomRaw6(rng, 1, 119);
        case 4:  // ordinary fractional degrees
            return real6(rng.uniform(-1000, 1000));
        case 5:  // random bytes with the exponent byte kept below the top
            return randomRaw6(rng, 0, top);
        case 6: {
            static const int divisors[] = {1, 2, 3, 7, 1000};
            const auto numerator = static_cast<double>(rng.between(-1000000, 1000000));
            return real6(numerator / rng.pick(divisors));
        }
        case 7:  // huge: up to just below 2^68 degrees (about 2^62 radians)
            return randomRaw6(rng, 0x90, 0xC4);
        default:  // the top of the range below 2^63 radians
            // With 38 random bits the top fraction bit stays 0, which keeps the value below 1.5 *
            // 2^68 degrees, about 7.7e18 radians. With that bit set it could pass 2^63, about
            // 9.2e18.
            return randomRaw6(rng, 0xC5, 0xC5, 38);
    }
}

Angles randomAngles(Random& rng, Reach reach) {
    const Real6 x = randomAngle(rng, reach), y = randomAngle(rng, reach), z = randomAngle(rng, reach);
    return {x, y, z};
}

template <std::size_t Room>
LengthText<Room> randomText(Random& rng) {
    LengthText<Room> field;
    for (std::uint8_t& b : field.room) b = rng.byte();  // behind the length
    const auto length = static_cast<std::size_t>(rng.between(0, static_cast<std::int64_t>(Room)));
    for (std::size_t i = 0; i < length; ++i) {
        // Printable ASCII three times as likely as each byte 0x80..0xFF.
        const std::uint64_t index = rng.below(95 * 3 + 128);
        // Indexes 0 to 284 run three times through 0x20..0x7E; 285 gives 0x80 and 412, the last,
        // gives 0xFF.
        field.room[i] = static_cast<std::uint8_t>(index < 95 * 3 ? 0x20 + index % 95 : 0x80 + (index - 95 * 3));
    }
    field.length = static_cast<std::uint8_t>(length);
    // Only the length byte changes here, the text stays: a Room of 50 would get a length from 51
    // to 255.
    if (rng.chance(1.0 / 15)) field.length = static_cast<std::uint8_t>(rng.between(Room + 1, 255));
    return field;
}

// The template's body is in this source file, so other files can link only to the sizes listed
// here; a new size needs its own line.
template LengthText<TextureRoom> randomText<TextureRoom>(Random&);
template LengthText<KeyLineRoom> randomText<KeyLineRoom>(Random&);

BrushRecord randomBrush(Random& rng, int entities, Reach reach, double strays) {
    // entities must be at least 1, since below divides by it.
    int owner = static_cast<int>(rng.below(static_cast<std::uint64_t>(entities)));
    if (rng.chance(strays)) {  // owned by no loaded entity
        const int others[] = {entities, entities + 1, 32767, 32768, 65535, static_cast<int>(rng.below(65536))};
        owner = rng.pick(others);
    }
    const Xyz centre = randomXyz(rng);
    const Xyz half = randomXyz(rng);
    const Angles angles = randomAngles(rng, reach);
    BrushRecord brush = box(centre, half, static_cast<std::uint16_t>(owner), "", angles);
    // Set whole after box, so that the random length byte and the bytes behind the text arrive
    // unchanged.
    brush.texture = randomText<TextureRoom>(rng);
    return brush;
}

EntityRecord randomEntity(Random& rng) {
    EntityRecord record;
    for (LengthText<KeyLineRoom>& line : record.keyLines) {
        if (rng.chance(0.6)) line = randomText<KeyLineRoom>(rng);
    }
    // Repeating 1 makes it the most frequent flag. The last entry is drawn on each call, whether
    // picked or not.
    const int flags[] = {0, 1, 1, 1, 2, 255, static_cast<int>(rng.below(256))};
    record.originFlag = static_cast<std::uint8_t>(rng.pick(flags));
    // Drawn whatever the flag is, so a record whose flag is 0 can still hold origin bytes.
    const Xyz origin = randomXyz(rng);
    record.originX = origin.x;
    record.originY = origin.y;
    record.originZ = origin.z;
    return record;
}

}  // namespace tamro::test
