// The 80-bit extended value in which all real arithmetic is done, held as
// plain integers so that every platform computes the same bits.
// value = (-1)^negative * 2^(exponent - 16383) * significand / 2^63; zero has
// exponent 0 and significand 0. Bit 63 of the significand is the integer bit.
#pragma once

#include <cstdint>

namespace tamro {

struct Extended {
    bool negative = false;
    std::uint16_t exponent = 0;     // biased by 16383, 15 bits; 0x7FFF is infinity/NaN
    std::uint64_t significand = 0;  // explicit integer bit at bit 63

    friend bool operator==(const Extended&, const Extended&) = default;
};

inline constexpr std::uint16_t ExtendedBias = 16383;
inline constexpr std::uint16_t ExtendedMaxExponent = 0x7FFF;

inline constexpr bool isZero(const Extended& x) { return x.significand == 0; }

}  // namespace tamro
