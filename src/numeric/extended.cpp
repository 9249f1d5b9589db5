/*
 * Computes on extended values by splitting each non-zero operand into an exponent and a normalised
 * significand, forming the result in a 128-bit Wide and handing that to roundExtended, which packs
 * it. Addition picks a sum or difference of magnitudes by the signs, and subtraction is addition
 * with the second sign flipped. Zeros and special operands are answered before unpacking, which
 * relies on a set bit in the significand. The conversions from and to other number types do their
 * own scaling and bypass roundExtended.
 */
#include "numeric/extended.h"

#include <cmath>

#include <bit>
#include <utility>

#include "numeric/wide.h"

namespace tamro {

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// The default NaN of the x87, for operands outside the contract.
constexpr Extended DefaultNaN{true, ExtendedMaxExponent, 0xC000000000000000u};

bool isSpecial(const Extended& x) { return x.exponent == ExtendedMaxExponent; }

// A finite, non-zero operand as an exponent and a significand with its top
// bit set; a denormal gets an exponent below 1.
struct Unpacked {
    std::int32_t exponent;
    std::uint64_t significand;
};

// The significand must not be zero: countl_zero would give 64, and shifting a 64-bit word by 64 is
// undefined. Exponent field 0 has the same scale as 1, so the smallest denormal (significand 1)
// unpacks to exponent -62 and significand 2^63.
Unpacked unpack(const Extended& x) {
    const std::int32_t exponent = x.exponent == 0 ? 1 : x.exponent;
    const int shift = std::countl_zero(x.significand);
    return Unpacked{exponent - shift, x.significand << shift};
}

// |a| + |b| with the sign `negative`; neither is zero.
Extended addMagnitudes(const Extended& a, const Extended& b, bool negative) {
    Unpacked x = unpack(a), y = unpack(b);
    if (x.exponent < y.exponent) std::swap(x, y);
    const Wide small = shiftRightJam(Wide{y.significand, 0}, static_cast<std::uint32_t>(x.exponent - y.exponent));
    Wide sum{x.significand + small.hi, small.lo};
    std::int32_t exponent = x.exponent;
    // The unsigned sum wrapped, so 2^64 is missing from it; the shift makes room and TopBit puts
    // it back. For 1 + 1, 2^63 + 2^63 wraps to 0 and becomes TopBit with the exponent one higher.
    if (sum.hi < x.significand) {  // carry out of the top word
        sum = shiftRightJam(sum, 1);
        sum.hi |= TopBit;
        ++exponent;
    }
    return roundExtended(negative, exponent, sum.hi, sum.lo);
}

// |a| - |b|, the sign of `a` given as `negative`; neither is zero.
Extended subtractMagnitudes(const Extended& a, const Extended& b, bool negative) {
    Unpacked x = unpack(a), y = unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
        negative = !negative;
    }
    // Must come before the normalising shift: a zero difference would ask shiftLeft for 128
    // places, which it does not allow.
    if (x.exponent == y.exponent && x.significand == y.significand) return Extended{};  // +0
    // Up to 64 places nothing is lost. Beyond that the difference needs at most one place of
    // normalising, so the jammed bit stays far below the rounding position.
    const Wide small = shiftRightJam(Wide{y.significand, 0}, static_cast<std::uint32_t>(x.exponent - y.exponent));
    Wide diff{x.significand - small.hi - (small.lo != 0 ? 1u : 0u), 0 - small.lo};
    const int shift = diff.hi != 0 ? std::countl_zero(diff.hi) : 64 + std::countl_zero(diff.lo);
    diff = shiftLeft(diff, static_cast<std::uint32_t>(shift));
    return roundExtended(negative, x.exponent - shift, diff.hi, diff.lo);
}

}  // namespace

Extended roundExtended(bool negative, std::int32_t exponent, std::uint64_t sig, std::uint64_t extra) {
    std::int32_t biased = exponent;
    if (exponent <= 0) {
        // Below the normal range: denormalise first, then round, as the x87 does.
        const Wide shifted = shiftRightJam(Wide{sig, extra}, static_cast<std::uint32_t>(1 - exponent));
        sig = shifted.hi;
        extra = shifted.lo;
        biased = 0;
    }
    // `extra` is the part below the last kept bit, with TopBit exactly half. Bits jammed into it
    // earlier keep a value just above half from passing as a tie.
    if (extra > TopBit || (extra == TopBit && (sig & 1u) != 0)) {
        ++sig;
        if (sig == 0) {  // 1.11...1 rounded up to 10.00...0
            sig = TopBit;
            ++biased;
        }
    }
    // A denormal that rounds up to TopBit has become the smallest normal.
    if (biased == 0 && (sig & TopBit) != 0) biased = 1;
    // Checked after rounding, since a carry can lift the largest finite exponent to the special
    // one.
    if (biased >= ExtendedMaxExponent) return Extended{negative, ExtendedMaxExponent, TopBit};
    return Extended{negative, static_cast<std::uint16_t>(biased), sig};
}

Extended extendedFromInt16(std::int16_t value) {
    if (value == 0) return Extended{};
    // Negating in unsigned arithmetic also covers -32768, whose magnitude 32768 has no int16 form.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int top = 31 - std::countl_zero(magnitude);
    return Extended{value < 0, static_cast<std::uint16_t>(ExtendedBias + top), std::uint64_t{magnitude} << (63 - top)};
}

Extended extendedMul(const Extended& a, const Extended& b) {
    if (isSpecial(a) || isSpecial(b)) return DefaultNaN;
    const bool negative = a.negative != b.negative;
    if (isZero(a) || isZero(b)) return Extended{negative, 0, 0};
    const Unpacked x = unpack(a), y = unpack(b);
    Wide product = multiply64(x.significand, y.significand);  // in [2^126, 2^128)
    // The + 1 assumes a product with bit 127 set; otherwise the shift below takes it back. For 1 *
    // 1 the product is 2^126, and the exponent goes from 16384 to 16383.
    std::int32_t exponent = x.exponent + y.exponent - ExtendedBias + 1;
    if ((product.hi & TopBit) == 0) {
        product = shiftLeft(product, 1);
        --exponent;
    }
    return roundExtended(negative, exponent, product.hi, product.lo);
}

Extended extendedAdd(const Extended& a, const Extended& b) {
    if (isSpecial(a) || isSpecial(b)) return DefaultNaN;
    // A sum of two zeros is -0 only when both are negative.
    if (isZero(a) && isZero(b)) return Extended{a.negative && b.negative, 0, 0};
    if (isZero(a)) return b;
    if (isZero(b)) return a;
    return a.negative == b.negative ? addMagnitudes(a, b, a.negative) : subtractMagnitudes(a, b, a.negative);
}

Extended extendedSub(const Extended& a, const Extended& b) {
    Extended negated = b;
    negated.negative = !b.negative;
    return extendedAdd(a, negated);
}

std::int16_t roundToInt16Wrapped(const Extended& value) {
    if (isZero(value) || value.exponent == 0) return 0;  // denormals are far below 1/2
    // value = significand * 2^-shift
    const std::int32_t shift = ExtendedBias + 63 - std::int32_t{value.exponent};
    std::uint64_t integer = 0;
    if (shift <= 0) {
        integer = -shift >= 16 ? 0 : value.significand << -shift;  // only the low 16 bits matter
    } else if (shift <= 64) {
        // Shift 64 is handled apart because a 64-bit word cannot be shifted that far: 0.5 has
        // integer 0 and a rest of exactly half, and the tie stays at 0. Larger shifts mean a value
        // below 1/2, which leaves 0.
        integer = shift == 64 ? 0 : value.significand >> shift;
        const std::uint64_t rest =
            shift == 64 ? value.significand : value.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (integer & 1u) != 0)) ++integer;
    }
    std::uint16_t low = static_cast<std::uint16_t>(integer & 0xFFFFu);
    // Negating after rounding is sound because ties to even are symmetric about zero.
    if (value.negative) low = static_cast<std::uint16_t>(0u - low);
    return static_cast<std::int16_t>(low);  // two's complement, wraps on purpose
}

double extendedToDouble(const Extended& value) {
    if (isZero(value)) return value.negative ? -0.0 : 0.0;
    const int exponent = value.exponent == 0 ? 1 : value.exponent;  // denormals
    const double magnitude = std::ldexp(static_cast<double>(value.significand), exponent - ExtendedBias - 63);
    return value.negative ? -magnitude : magnitude;
}

}  // namespace tamro
