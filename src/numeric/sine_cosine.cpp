#include "numeric/sine_cosine.h"

#include "base/fatal.h"
#include "numeric/mpfr_number.h"
#include "numeric/sine_cosine_quick.h"

namespace tamro {

namespace {

// 64-bit precision: an extended value goes in and comes out exactly.
using MpfrValue = MpfrNumber<64>;

void setExtended(MpfrValue& out, const Extended& x) {
    if (isZero(x)) {
        mpfr_set_zero(out.get(), x.negative ? -1 : 1);
        return;
    }
    mpfr_set_uj(out.get(), x.significand, MPFR_RNDN);  // exact: 64 bits fit
    const long scale = (x.exponent == 0 ? 1L : long{x.exponent}) - ExtendedBias - 63;
    mpfr_mul_2si(out.get(), out.get(), scale, MPFR_RNDN);  // exact: a power of two
    if (x.negative) mpfr_neg(out.get(), out.get(), MPFR_RNDN);
}

// Exact for a value of 64-bit precision in the extended normal range.
Extended extendedOf(const MpfrValue& value) {
    if (mpfr_zero_p(value.get())) return Extended{mpfr_signbit(value.get()) != 0, 0, 0};
    MpfrValue scaled;
    const mpfr_exp_t e = mpfr_get_exp(value.get());  // value = f * 2^e, 1/2 <= |f| < 1
    mpfr_mul_2si(scaled.get(), value.get(), 64 - e, MPFR_RNDN);
    mpfr_abs(scaled.get(), scaled.get(), MPFR_RNDN);
    return Extended{mpfr_signbit(value.get()) != 0, static_cast<std::uint16_t>(e - 1 + ExtendedBias),
                    static_cast<std::uint64_t>(mpfr_get_uj(scaled.get(), MPFR_RNDN))};
}

// Magnitudes of 2^64 and more cannot be reduced in the extended format.
bool tooLargeToReduce(const Extended& radians) { return radians.exponent >= ExtendedBias + 64; }

}  // namespace

SineCosine sineCosineMpfr(const Extended& radians) {
    if (tooLargeToReduce(radians)) fatalError(errnum::TrigRange, Site::TrigRange);
    if (isZero(radians)) return SineCosine{radians, ExtendedOne};  // sin 0 = 0 with its sign, cos 0 = 1
    MpfrValue x, sine, cosine;
    setExtended(x, radians);
    mpfr_sin_cos(sine.get(), cosine.get(), x.get(), MPFR_RNDN);
    return SineCosine{extendedOf(sine), extendedOf(cosine)};
}

SineCosine sineCosine(const Extended& radians) {
    SineCosine result;
    if (sineCosineQuick(radians, result)) return result;  // proven to be MPFR's values
    return sineCosineMpfr(radians);
}

}  // namespace tamro
