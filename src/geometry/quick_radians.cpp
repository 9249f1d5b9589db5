// Why this is real6ToExtended(degToRad(angle)).
//
// degToRad widens the angle to extended, multiplies by RadiansPerDegree
// (one rounding to 64 bits, to nearest, ties to even) and narrows the
// product to Real6 (to 40 bits, to nearest, ties away from zero); the turn
// widens that again. Here the same steps are taken for the only values the
// six bytes can hold, which leaves out every branch the general functions
// need for other values:
// - Exponent byte 0 is zero, whatever the sign bit: real6ToExtended gives
//   +0, the product of +0 is +0, it narrows to six zero bytes and widens to
//   +0 again. So the result is +0.
// - Otherwise the angle is m * 2^(E - 16383 - 63) with m = 2^63 + f * 2^24
//   (f the 39 fraction bits) and E = byte + 16254, from 16255 to 16509; the
//   factor's significand R = 0x8EFA2D286F138459 has exponent 0x3FF9. m * R
//   is exact in 128 bits (multiply64) and lies in [2^126, 2^128); with its
//   top bit clear it is shifted up once and the exponent lowered, as
//   extendedMul does. The exponent E + 0x3FF9 - 16383 + 1 is at least
//   16250: never below the normal range nor near the top, so the rounding
//   to 64 bits is that of roundExtended for a normal value: up when the low
//   word is above half, or half with the kept word odd, a carry out of the
//   word giving 2^63 and the next exponent.
// - The Real6 exponent is the extended one less 16254, at most 255 - 5: no
//   overflow (205) can arise. When it is 0 or less the six bytes are zero
//   and the result +0. Otherwise the 40 bits 63..24 are kept and bit 23
//   added (ties away from zero); a carry out of 40 bits gives 2^39 and the
//   next exponent. Widening puts those 40 bits back at the top of the
//   significand, the lower 24 zero, with the sign of the angle.
// Writes nothing but its result. The tests compare it with the plain
// functions on every exponent byte, with both signs and fractions at their
// ends.
#include "geometry/quick_radians.h"

#include "geometry/box_corner.h"
#include "numeric/wide.h"

namespace tamro {

namespace {

constexpr int ExponentShift = ExtendedBias - 129;  // extended exponent less Real6 exponent
constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

}  // namespace

Extended quickRadians(const Real6& angle) {
    const auto& b = angle.bytes;
    if (b[0] == 0) return Extended{};
    const bool negative = (b[5] & 0x80u) != 0;
    const std::uint64_t fraction = std::uint64_t{b[5] & 0x7Fu} << 32 | std::uint64_t{b[4]} << 24 |
                                   std::uint64_t{b[3]} << 16 | std::uint64_t{b[2]} << 8 | b[1];
    const std::uint64_t m = TopBit | fraction << 24;
    Wide product = multiply64(m, RadiansPerDegree.significand);
    std::int32_t exponent = int{b[0]} + ExponentShift + int{RadiansPerDegree.exponent} - ExtendedBias + 1;
    if ((product.hi & TopBit) == 0) {
        product = shiftLeft(product, 1);
        --exponent;
    }
    std::uint64_t significand = product.hi;
    if (product.lo > TopBit || (product.lo == TopBit && (significand & 1u) != 0)) {
        if (++significand == 0) {
            significand = TopBit;
            ++exponent;
        }
    }
    // To Real6: 40 bits, to nearest, ties away from zero.
    std::int32_t e = exponent - ExponentShift;
    if (e <= 0) return Extended{};
    std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1u);
    if (kept >> 40 != 0) {
        kept = std::uint64_t{1} << 39;
        ++e;
    }
    return Extended{negative, static_cast<std::uint16_t>(e + ExponentShift), kept << 24};
}

}  // namespace tamro
