// Why the quick values are the correctly rounded ones.
//
// For 2^-24 <= |x| < 2^32, |x| is reduced by k quarter turns, k the nearest
// integer to |x| * 2/pi, against pi/2 to 192 bits: |x| * 2^192 is exact, and
// k * pi/2 is off by at most k/2 units of 2^-192, under 2^-160, so the
// remainder r (|r| <= pi/4 + a little) is known to within 2^-159. r is split
// as j/256 + b, |b| <= 1/512; sin and cos of j/256 come from a table
// rounded to 2^-128, those of b from their series to b^7 and b^6, and the two
// are joined by the angle-sum formulas. Every step is truncated or rounded
// fixed point with 127 fraction bits, and the sum of all their errors is
// bounded below (ArithmeticBound plus seriesBound). The result is taken only
// when y - bound and y + bound round to the same extended value: the true
// value lies between them, so that value is its correctly rounded one.
// Otherwise, and outside the range, MPFR decides. The tests compare both on
// hundreds of thousands of inputs and check every table entry against MPFR.
#include "numeric/sine_cosine_quick.h"

#include <array>
#include <bit>

#include "numeric/sine_cosine_tables.h"
#include "numeric/wide.h"

namespace tamro {

namespace {

using fixed::Fixed;
using fixed::FixedOne;
using fixed::HalfPi192;
using fixed::InverseFactorial;
using fixed::SineCosineFixed;
using fixed::Steps;
using fixed::StepsPerRadian;
using fixed::TwoOverPi64;

// Bounds on the error of the fixed-point sine and cosine, in units of
// 2^-127. Each product is under 6 units below the exact one (operator* in
// sine_cosine_tables.h), each 1/n! under 1 unit below, each table entry
// within half a unit, and r (so b) within 1.01 units. Step by step, with
// |b| <= 2^-9 (z <= 2^-18): z within 6.01; the sine chain's 1/5! - z/7!
// within 7.01 and 1/3! - z(...) within 7.1, then 1 - z(...) within 7.1 and
// b times it within 6 + 0.02 + 1.01, so sin b within 7.1; the cosine
// chain's 1/4! - z/6! within 7.01, 1/2 - z(...) within 6.3, 1 - z(...)
// within 6 + 6.01/2 + a little, so cos b within 9.1. The four products of
// the angle-sum formulas are within 6 + 0.5 + 9.1 (sin a cos b, cos a
// cos b) and 6 + 0.5 + 7.1 (cos a sin b, sin a sin b), so the sums within
// 27 units; 64 are allowed. The series are cut after z^3 and b^7, which
// leaves out less than z^4/8! + b^9/9! (alternating series of falling
// terms). With the computed z < 2^(w - 127), and b^2 at most 7 units above
// it, that is below 2^(4(w - 127) + 116) units, and below one unit when
// w <= 98, which is what seriesBound takes: 2^-83 at most, for |b| <= 2^-9,
// and far less for small b, whose sine is small too.
constexpr std::uint64_t ArithmeticBound = 64;

std::uint64_t seriesBound(const Fixed& z) {
    const int width = z.hi != 0 ? 128 - std::countl_zero(z.hi) : 64 - std::countl_zero(z.lo);
    const int power = 4 * (width - 127) + 116;
    return power <= 0 ? 1 : std::uint64_t{1} << power;
}

// The correctly rounded magnitude of y / 2^127, when every value within
// `error` units of y rounds to it. With y's leading one at bit p (p >= 64,
// else a 64-bit result would be exact and the interval could not be one
// value), the extended value keeps bits p..p-63 and the L = p - 63 bits
// below are the tail t, against half = 2^(L-1). When error <= t, t + error
// < 2^L and |t - half| > error, every value of [y - error, y + error] has
// the same kept bits and lies on the same side of the half-way point, with
// no tie: all round alike, to the kept bits, plus one when t > half (a
// carry out of the 64 bits gives 2^(p+1), the exponent one up). The test is
// that of rounding y - error and y + error separately and comparing.
bool roundProven(const Fixed& y, std::uint64_t error, Extended& result) {
    if (y.hi == 0) return false;
    const int zeros = std::countl_zero(y.hi);  // p = 127 - zeros >= 64
    const Wide shifted = shiftLeft(Wide{y.hi, y.lo}, static_cast<std::uint32_t>(zeros));
    // The tail is shifted.lo >> zeros; compare at that scale without
    // shifting it down: error << zeros stays exact while error < 2^(64 - zeros).
    if (zeros + std::bit_width(error) >= 64) return false;
    const std::uint64_t tail = shifted.lo, scaledError = error << zeros;
    constexpr std::uint64_t Half = std::uint64_t{1} << 63;
    if (tail < scaledError || ~tail < scaledError) return false;  // ~tail = 2^64 - 1 - tail
    const std::uint64_t distance = tail > Half ? tail - Half : Half - tail;
    if (distance <= scaledError) return false;
    std::uint64_t significand = shifted.hi;
    std::int32_t exponent = ExtendedBias - zeros;
    if (tail > Half && ++significand == 0) {
        significand = std::uint64_t{1} << 63;
        ++exponent;
    }
    result = Extended{false, static_cast<std::uint16_t>(exponent), significand};
    return true;
}

// sin b and cos b for 0 <= b <= 2^-9, by their series up to b^7 and b^6, in
// Horner form.
SineCosineFixed smallSineCosine(const Fixed& b, std::uint64_t& error) {
    const Fixed z = b * b;
    error = ArithmeticBound + seriesBound(z);
    // The two chains side by side, so that their multiplications overlap.
    Fixed c = InverseFactorial[6], s = InverseFactorial[7];
    for (std::size_t n = 4; n >= 2; n -= 2) {
        c = InverseFactorial[n] - z * c;
        s = InverseFactorial[n + 1] - z * s;
    }
    return SineCosineFixed{b * (FixedOne - z * s), FixedOne - z * c};
}

// The fixed-point attempt for 2^-24 <= |x| < 2^32; false when it cannot
// prove the rounding or x lies outside that range.
bool sineCosineFixed(const Extended& x, SineCosine& result) {
    const std::int32_t e = std::int32_t{x.exponent} - ExtendedBias;  // 2^e <= |x| < 2^(e+1)
    if (e < -24 || e >= 32 || (x.significand >> 63) == 0) return false;
    const std::uint64_t m = x.significand;  // |x| = m * 2^(e - 63)

    // k, the nearest number of quarter turns: m * (2/pi) * 2^(e - 63 - 64).
    const std::uint32_t shift = static_cast<std::uint32_t>(126 - e);  // 95..150
    const Wide estimate = multiply64(m, TwoOverPi64);
    const std::uint64_t scaled = shift >= 128 ? 0 : shift >= 64 ? estimate.hi >> (shift - 64) : 0;
    const std::uint64_t k = (scaled + 1) >> 1;

    // |x| * 2^192 exactly, and k * HalfPi192 exactly, as four words each.
    std::array<std::uint64_t, 4> wideX{};
    const std::uint32_t place = static_cast<std::uint32_t>(e + 129);  // 105..160
    wideX[place / 64] = m << (place % 64);
    if (place % 64 != 0) wideX[place / 64 + 1] = m >> (64 - place % 64);
    std::array<std::uint64_t, 4> turns{};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Wide p = multiply64(k, HalfPi192[i]);
        turns[i] = p.lo + carry;
        carry = p.hi + (turns[i] < carry ? 1u : 0u);
    }
    // |r| = ||x| - k pi/2|, off by at most k/2 units of 2^-192 (under 2^-160).
    bool bigger = false, equal = true;
    for (std::size_t i = 4; i-- > 0;) {
        if (wideX[i] != turns[i]) {
            bigger = wideX[i] > turns[i];
            equal = false;
            break;
        }
    }
    if (equal) return false;
    const auto& top = bigger ? wideX : turns;
    const auto& low = bigger ? turns : wideX;
    std::array<std::uint64_t, 4> d{};
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint64_t t = top[i] - low[i];
        d[i] = t - borrow;
        borrow = (top[i] < low[i] || t < borrow) ? 1u : 0u;
    }
    if (d[3] != 0) return false;
    const bool rNegative = !bigger;
    const Fixed r{d[2] >> 1, (d[2] << 63) | (d[1] >> 1)};  // d / 2^65, under one unit lost

    // r = j/256 + b with |b| <= 1/512.
    static_assert(StepsPerRadian == 256);
    const std::uint64_t j = (r.hi + (std::uint64_t{1} << 54)) >> 55;
    if (j >= Steps.size()) return false;
    const Fixed a{j << 55, 0};
    const bool bNegative = r < a;
    const SineCosineFixed step = Steps[j];
    std::uint64_t error = 0;
    const SineCosineFixed small = smallSineCosine(bNegative ? a - r : r - a, error);
    const Fixed sc = step.sine * small.cosine, cs = step.cosine * small.sine;
    const Fixed cc = step.cosine * small.cosine, ss = step.sine * small.sine;
    const Fixed sineR = bNegative ? sc - cs : sc + cs;    // sin |r|
    const Fixed cosineR = bNegative ? cc + ss : cc - ss;  // cos |r|

    Extended sine, cosine;
    if (!roundProven(sineR, error, sine) || !roundProven(cosineR, error, cosine)) return false;
    sine.negative = rNegative;
    // sin(|x|) and cos(|x|) from sin r and cos r, by quarter turns.
    switch (k & 3u) {
        case 0:
            result = SineCosine{sine, cosine};
            break;
        case 1:
            result = SineCosine{cosine, sine};
            result.cosine.negative = !rNegative;
            break;
        case 2:
            result = SineCosine{sine, cosine};
            result.sine.negative = !rNegative;
            result.cosine.negative = true;
            break;
        default:
            result = SineCosine{cosine, sine};
            result.sine.negative = true;
            result.cosine.negative = rNegative;
            break;
    }
    if (x.negative) result.sine.negative = !result.sine.negative;
    return true;
}

}  // namespace

bool sineCosineQuick(const Extended& radians, SineCosine& result) { return sineCosineFixed(radians, result); }

}  // namespace tamro
