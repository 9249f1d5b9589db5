#include "geometry/trig.h"

#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <array>
#include <mpfr.h>

#include "driver/fatal.h"
#include "geometry/extended_core.h"
#include "geometry/trig_tables.h"

namespace tamro {

namespace {

constexpr mpfr_prec_t Precision = 64;

// One MPFR number of 64-bit precision, released with its scope. The only
// place that touches MPFR; conversions in and out are exact.
class MpfrValue {
public:
    MpfrValue() { mpfr_init2(value_, Precision); }
    ~MpfrValue() { mpfr_clear(value_); }
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;

    mpfr_ptr get() { return value_; }

    void set(const Extended& x) {
        if (isZero(x)) {
            mpfr_set_zero(value_, x.negative ? -1 : 1);
            return;
        }
        mpfr_set_uj(value_, x.significand, MPFR_RNDN);  // exact: 64 bits fit
        const long scale = (x.exponent == 0 ? 1L : long{x.exponent}) - ExtendedBias - 63;
        mpfr_mul_2si(value_, value_, scale, MPFR_RNDN);  // exact: a power of two
        if (x.negative) mpfr_neg(value_, value_, MPFR_RNDN);
    }

    // Exact for a value of 64-bit precision in the extended normal range.
    Extended extended() const {
        if (mpfr_zero_p(value_)) return Extended{mpfr_signbit(value_) != 0, 0, 0};
        MpfrValue scaled;
        const mpfr_exp_t e = mpfr_get_exp(value_);  // value = f * 2^e, 1/2 <= |f| < 1
        mpfr_mul_2si(scaled.value_, value_, 64 - e, MPFR_RNDN);
        mpfr_abs(scaled.value_, scaled.value_, MPFR_RNDN);
        return Extended{mpfr_signbit(value_) != 0, static_cast<std::uint16_t>(e - 1 + ExtendedBias),
                        static_cast<std::uint64_t>(mpfr_get_uj(scaled.value_, MPFR_RNDN))};
    }

private:
    mpfr_t value_;
};

// Magnitudes of 2^64 and more cannot be reduced in the extended format.
bool tooLargeToReduce(const Extended& radians) {
    return radians.exponent >= ExtendedBias + 64;
}

SineCosine sineCosineMpfr(const Extended& radians) {
    MpfrValue x, sine, cosine;
    x.set(radians);
    mpfr_sin_cos(sine.get(), cosine.get(), x.get(), MPFR_RNDN);
    return SineCosine{sine.extended(), cosine.extended()};
}

// ---------------------------------------------------------------------------
// The quick attempt. Sine and cosine are computed in fixed point with 127
// fraction bits, with a proven bound on the error; the result is taken only
// when both ends of the error interval round to the same 64-bit value, which
// is then the correctly rounded one, the value MPFR gives. Otherwise MPFR
// decides.

using detail::Fixed;
using detail::FixedOne;
using detail::HalfPi192;
using detail::InverseFactorial;
using detail::SineCosineFixed;
using detail::Steps;
using detail::StepsPerRadian;
using detail::TwoOverPi64;
using detail::Wide;
using detail::multiply64;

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
    const Wide shifted = detail::shiftLeft(Wide{y.hi, y.lo}, static_cast<std::uint32_t>(zeros));
    std::uint64_t significand = shifted.hi;
    std::int32_t exponent = ExtendedBias - zeros;
    constexpr std::uint64_t Half = std::uint64_t{1} << 63;
    if (shifted.lo > Half || (shifted.lo == Half && (significand & 1u) != 0)) {
        if (++significand == 0) {
            significand = Half;
            ++exponent;
        }
    }
    return Extended{false, static_cast<std::uint16_t>(exponent), significand};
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
        case 0: result = SineCosine{sine, cosine}; break;
        case 1: result = SineCosine{cosine, sine}; result.cosine.negative = !rNegative; break;
        case 2: result = SineCosine{sine, cosine}; result.sine.negative = !rNegative;
                result.cosine.negative = true; break;
        default: result = SineCosine{cosine, sine}; result.sine.negative = true;
                 result.cosine.negative = rNegative; break;
    }
    if (x.negative) result.sine.negative = !result.sine.negative;
    return true;
}

}  // namespace

bool sineCosineQuick(const Extended& radians, SineCosine& result) {
    return sineCosineFixed(radians, result);
}

SineCosine sineCosine(const Extended& radians) {
    if (tooLargeToReduce(radians)) fatalError(errnum::TrigRange, Site::TrigRange);
    if (isZero(radians)) return SineCosine{radians, Extended{false, ExtendedBias, std::uint64_t{1} << 63}};
    SineCosine result;
    if (sineCosineFixed(radians, result)) return result;
    return sineCosineMpfr(radians);
}

SineCosine sineCosineReference(const Extended& radians) {
    if (tooLargeToReduce(radians)) fatalError(errnum::TrigRange, Site::TrigRange);
    if (isZero(radians)) return SineCosine{radians, Extended{false, ExtendedBias, std::uint64_t{1} << 63}};
    return sineCosineMpfr(radians);
}

}  // namespace tamro
