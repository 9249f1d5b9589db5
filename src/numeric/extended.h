// The 80-bit extended value in which all real arithmetic is done, and its
// operations, in plain integers so that every platform computes the same
// bits. Each operation rounds its exact result once to the 64-bit
// significand, to nearest with ties to even, as the x87 does at 64-bit
// precision; no fused operations. Results below the normal range are
// denormalised and overflows give infinity, as on the x87.
#pragma once

#include <cstdint>

namespace tamro {

// value = (-1)^negative * 2^(exponent - 16383) * significand / 2^63; zero has
// exponent 0 and significand 0. Bit 63 of the significand is the integer bit.
struct Extended {
    bool negative = false;
    std::uint16_t exponent = 0;     // biased by 16383, 15 bits; 0x7FFF is infinity/NaN
    std::uint64_t significand = 0;  // explicit integer bit at bit 63

    friend bool operator==(const Extended&, const Extended&) = default;
};

inline constexpr std::uint16_t ExtendedBias = 16383;
inline constexpr std::uint16_t ExtendedMaxExponent = 0x7FFF;
inline constexpr Extended ExtendedOne{false, ExtendedBias, std::uint64_t{1} << 63};

inline constexpr bool isZero(const Extended& x) { return x.significand == 0; }

// The one rounding step of the format: the exact value
// (sig + extra / 2^64) * 2^(exponent - 16383 - 63), `sig` with its top bit
// set, rounded to the 64-bit significand, nearest, ties to even.
Extended roundExtended(bool negative, std::int32_t exponent, std::uint64_t sig, std::uint64_t extra);

// Exact.
Extended extendedFromInt16(std::int16_t value);

// Operands must be finite (exponent below 0x7FFF); otherwise the result is
// the x87's default NaN.
Extended extendedMul(const Extended& a, const Extended& b);
Extended extendedAdd(const Extended& a, const Extended& b);
Extended extendedSub(const Extended& a, const Extended& b);

// The nearest double to a finite `value` (rounded once, to nearest): for
// estimates and messages, never for a coordinate.
double extendedToDouble(const Extended& value);

// The nearest integer to `value`, ties to even, taken modulo 65536 into the
// 16-bit signed range (the low 16 bits of its two's-complement form).
std::int16_t roundToInt16Wrapped(const Extended& value);

}  // namespace tamro
