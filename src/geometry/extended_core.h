// The extended arithmetic itself, inline so that the corner computation,
// which does little else, is compiled together with it. extended_arith.h is
// the interface; everything here is an implementation detail.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "level/extended.h"

namespace tamro::detail {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// The default NaN of the x87, for operands outside the contract.
constexpr Extended DefaultNaN{true, ExtendedMaxExponent, 0xC000000000000000u};

// A 128-bit unsigned value as two words; no compiler extension needed.
struct Wide {
    std::uint64_t hi = 0, lo = 0;
};

inline Wide multiply64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return Wide{hh + (lh >> 32) + (hl >> 32) + (middle >> 32),
                (middle << 32) | (ll & 0xFFFFFFFFu)};
}

// Shifts right by `dist`, OR-ing every bit shifted out into bit 0 ("jamming"),
// so the rounding step still sees that something non-zero was below.
inline Wide shiftRightJam(Wide x, std::uint32_t dist) {
    if (dist == 0) return x;
    if (dist < 64) {
        const bool lost = (x.lo << (64 - dist)) != 0;
        return Wide{x.hi >> dist, (x.hi << (64 - dist)) | (x.lo >> dist) | (lost ? 1u : 0u)};
    }
    if (dist < 128) {
        const std::uint32_t d = dist - 64;
        const bool lost = x.lo != 0 || (d != 0 && (x.hi << (64 - d)) != 0);
        return Wide{0, (d == 0 ? x.hi : x.hi >> d) | (lost ? 1u : 0u)};
    }
    return Wide{0, (x.hi | x.lo) != 0 ? 1u : 0u};
}

inline Wide shiftLeft(Wide x, std::uint32_t dist) {
    if (dist == 0) return x;
    if (dist < 64) return Wide{(x.hi << dist) | (x.lo >> (64 - dist)), x.lo << dist};
    return Wide{x.lo << (dist - 64), 0};
}

// A finite, non-zero operand as an exponent and a significand with its top
// bit set; a denormal gets an exponent below 1.
struct Unpacked {
    std::int32_t exponent;
    std::uint64_t significand;
};

inline Unpacked unpack(const Extended& x) {
    std::int32_t exponent = x.exponent == 0 ? 1 : x.exponent;
    const int shift = std::countl_zero(x.significand);
    return Unpacked{exponent - shift, x.significand << shift};
}

// The one rounding step of every operation: the exact value
// (sig + extra / 2^64) * 2^(exponent - 16383 - 63), sig with its top bit set,
// rounded to 64 bits, nearest, ties to even.
inline Extended roundPack(bool negative, std::int32_t exponent, std::uint64_t sig, std::uint64_t extra) {
    if (exponent <= 0) {
        // Below the normal range: denormalise first, then round, as the x87 does.
        const Wide shifted = shiftRightJam(Wide{sig, extra}, static_cast<std::uint32_t>(1 - exponent));
        sig = shifted.hi;
        extra = shifted.lo;
        const bool up = extra > TopBit || (extra == TopBit && (sig & 1u) != 0);
        if (up) ++sig;  // reaching TopBit makes it the smallest normal
        return Extended{negative, static_cast<std::uint16_t>((sig & TopBit) != 0 ? 1 : 0), sig};
    }
    const bool up = extra > TopBit || (extra == TopBit && (sig & 1u) != 0);
    if (up) {
        ++sig;
        if (sig == 0) {  // 1.11...1 rounded up to 10.00...0
            sig = TopBit;
            ++exponent;
        }
    }
    if (exponent >= ExtendedMaxExponent) return Extended{negative, ExtendedMaxExponent, TopBit};
    return Extended{negative, static_cast<std::uint16_t>(exponent), sig};
}

inline bool isSpecial(const Extended& x) { return x.exponent == ExtendedMaxExponent; }

// |a| + |b| with the sign `negative`; neither is zero.
inline Extended addMagnitudes(const Extended& a, const Extended& b, bool negative) {
    Unpacked x = unpack(a), y = unpack(b);
    if (x.exponent < y.exponent) std::swap(x, y);
    const Wide small = shiftRightJam(Wide{y.significand, 0},
                                     static_cast<std::uint32_t>(x.exponent - y.exponent));
    Wide sum{x.significand + small.hi, small.lo};
    std::int32_t exponent = x.exponent;
    if (sum.hi < x.significand) {  // carry out of the top word
        sum = shiftRightJam(sum, 1);
        sum.hi |= TopBit;
        ++exponent;
    }
    return roundPack(negative, exponent, sum.hi, sum.lo);
}

// |a| - |b|, the sign of `a` given as `negative`; neither is zero.
inline Extended subtractMagnitudes(const Extended& a, const Extended& b, bool negative) {
    Unpacked x = unpack(a), y = unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
        negative = !negative;
    }
    if (x.exponent == y.exponent && x.significand == y.significand) return Extended{};  // +0
    const Wide small = shiftRightJam(Wide{y.significand, 0},
                                     static_cast<std::uint32_t>(x.exponent - y.exponent));
    Wide diff{x.significand - small.hi - (small.lo != 0 ? 1u : 0u), 0 - small.lo};
    const int shift = diff.hi != 0 ? std::countl_zero(diff.hi) : 64 + std::countl_zero(diff.lo);
    diff = shiftLeft(diff, static_cast<std::uint32_t>(shift));
    return roundPack(negative, x.exponent - shift, diff.hi, diff.lo);
}


inline Extended extendedFromInt16(std::int16_t value) {
    if (value == 0) return Extended{};
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int top = 31 - std::countl_zero(magnitude);
    return Extended{value < 0, static_cast<std::uint16_t>(ExtendedBias + top),
                    std::uint64_t{magnitude} << (63 - top)};
}

inline Extended extendedMul(const Extended& a, const Extended& b) {
    if (isSpecial(a) || isSpecial(b)) return DefaultNaN;
    const bool negative = a.negative != b.negative;
    if (isZero(a) || isZero(b)) return Extended{negative, 0, 0};
    const Unpacked x = unpack(a), y = unpack(b);
    Wide product = multiply64(x.significand, y.significand);  // in [2^126, 2^128)
    std::int32_t exponent = x.exponent + y.exponent - ExtendedBias + 1;
    if ((product.hi & TopBit) == 0) {
        product = shiftLeft(product, 1);
        --exponent;
    }
    return roundPack(negative, exponent, product.hi, product.lo);
}

inline Extended extendedAdd(const Extended& a, const Extended& b) {
    if (isSpecial(a) || isSpecial(b)) return DefaultNaN;
    if (isZero(a) && isZero(b)) return Extended{a.negative && b.negative, 0, 0};
    if (isZero(a)) return b;
    if (isZero(b)) return a;
    return a.negative == b.negative ? addMagnitudes(a, b, a.negative)
                                    : subtractMagnitudes(a, b, a.negative);
}

inline Extended extendedSub(const Extended& a, const Extended& b) {
    Extended negated = b;
    negated.negative = !b.negative;
    return detail::extendedAdd(a, negated);
}

inline std::int16_t roundToInt16Wrapped(const Extended& value) {
    if (isZero(value) || value.exponent == 0) return 0;  // denormals are far below 1/2
    // value = significand * 2^-shift
    const std::int32_t shift = ExtendedBias + 63 - std::int32_t{value.exponent};
    std::uint64_t integer = 0;
    if (shift <= 0) {
        integer = -shift >= 16 ? 0 : value.significand << -shift;  // only the low 16 bits matter
    } else if (shift <= 64) {
        integer = shift == 64 ? 0 : value.significand >> shift;
        const std::uint64_t rest =
            shift == 64 ? value.significand : value.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (integer & 1u) != 0)) ++integer;
    }
    std::uint16_t low = static_cast<std::uint16_t>(integer & 0xFFFFu);
    if (value.negative) low = static_cast<std::uint16_t>(0u - low);
    return static_cast<std::int16_t>(low);  // two's complement, wraps on purpose
}


// extendedMul(extendedFromInt16(a), b), without the general product: the
// exact product of a 16-bit integer and a 64-bit significand has at most 80
// bits, and it is rounded by the same roundPack.
inline Extended extendedMulInt16(std::int16_t a, const Extended& b) {
    if (isSpecial(b)) return DefaultNaN;
    const bool negative = (a < 0) != b.negative;
    if (a == 0 || isZero(b)) return Extended{negative, 0, 0};
    const std::uint64_t magnitude =
        a < 0 ? 0u - static_cast<std::uint64_t>(std::int64_t{a}) : static_cast<std::uint64_t>(a);
    const Unpacked y = unpack(b);
    // magnitude * significand, as two 32-bit halves of the significand.
    const std::uint64_t low = magnitude * (y.significand & 0xFFFFFFFFu);
    const std::uint64_t high = magnitude * (y.significand >> 32);
    Wide product{high >> 32, (high << 32) + low};
    if (product.lo < low) ++product.hi;  // carry
    // product = magnitude * significand < 2^80; normalise it to [2^127, 2^128).
    const int shift = product.hi != 0 ? std::countl_zero(product.hi) : 64 + std::countl_zero(product.lo);
    product = shiftLeft(product, static_cast<std::uint32_t>(shift));
    // The value is product * 2^(y.exponent - 16383 - 63 - 127 + 128 - shift)
    // with product read as sig + extra / 2^64.
    const std::int32_t exponent = y.exponent + 64 - shift;
    return roundPack(negative, exponent, product.hi, product.lo);
}

}  // namespace tamro::detail
