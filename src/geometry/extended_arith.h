// Extended arithmetic in plain integers: each operation rounds its exact
// result once to the 64-bit significand, to nearest with ties to even, as the
// x87 does at 64-bit precision. No fused operations, no host floating point.
// Operands must be finite (exponent below 0x7FFF); results that overflow give
// infinity, results below the normal range are denormalised as on the x87.
#pragma once

#include <cstdint>

#include "level/extended.h"

namespace tamro {

// Exact.
Extended extendedFromInt16(std::int16_t value);

Extended extendedMul(const Extended& a, const Extended& b);
Extended extendedAdd(const Extended& a, const Extended& b);
Extended extendedSub(const Extended& a, const Extended& b);

// The nearest integer to `value`, ties to even, taken modulo 65536 into the
// 16-bit signed range (the low 16 bits of its two's-complement form).
std::int16_t roundToInt16Wrapped(const Extended& value);

}  // namespace tamro
