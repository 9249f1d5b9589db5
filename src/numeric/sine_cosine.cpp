#include "numeric/sine_cosine.h"

#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <mpfr.h>

#include "base/fatal.h"
#include "numeric/sine_cosine_quick.h"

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

}  // namespace

SineCosine sineCosineMpfr(const Extended& radians) {
    if (tooLargeToReduce(radians)) fatalError(errnum::TrigRange, Site::TrigRange);
    if (isZero(radians)) return SineCosine{radians, ExtendedOne};  // sin 0 = 0 with its sign, cos 0 = 1
    MpfrValue x, sine, cosine;
    x.set(radians);
    mpfr_sin_cos(sine.get(), cosine.get(), x.get(), MPFR_RNDN);
    return SineCosine{sine.extended(), cosine.extended()};
}

SineCosine sineCosine(const Extended& radians) {
    SineCosine result;
    if (sineCosineQuick(radians, result)) return result;  // proven to be MPFR's values
    return sineCosineMpfr(radians);
}

}  // namespace tamro
