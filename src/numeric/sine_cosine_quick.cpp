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
// 2^-127. The reduction, the table (half a unit per entry) and the products
// (under 3 units each, with what they carry) give at most 21 units; 64 are
// allowed. The series are cut after z^3 and b^7 (z = b^2), which leaves out
// less than z^4/8! + b^9/9! (alternating series of falling terms). With the
// computed z < 2^(w - 127), and b^2 at most 3 units above it, that is below
// 2^(4(w - 127) + 114) units (below one unit when w < 5); 2^(4(w - 127) + 116)
// is taken: 2^-83 at most, for |b| <= 2^-9, and far less for small b, whose
// sine is small too.
constexpr std::uint64_t ArithmeticBound = 64;

std::uint64_t seriesBound(const Fixed& z) {
    const int width = z.hi != 0 ? 128 - std::countl_zero(z.hi) : 64 - std::countl_zero(z.lo);
    const int power = 4 * (width - 127) + 116;
    return power <= 0 ? 1 : std::uint64_t{1} << power;
}

// The nearest extended value to y / 2^127 (y not zero), ties to even.
Extended roundFixed(const Fixed& y) {
    const int zeros = y.hi != 0 ? std::countl_zero(y.hi) : 64 + std::countl_zero(y.lo);
    const Wide shifted = shiftLeft(Wide{y.hi, y.lo}, static_cast<std::uint32_t>(zeros));
    return roundExtended(false, ExtendedBias - zeros, shifted.hi, shifted.lo);
}

// The correctly rounded magnitude, when [y - bound, y + bound] decides it.
bool roundProven(const Fixed& y, std::uint64_t error, Extended& result) {
    const Fixed bound{0, error};
    if (!(bound < y)) return false;
    result = roundFixed(y - bound);
    return result == roundFixed(y + bound);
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
