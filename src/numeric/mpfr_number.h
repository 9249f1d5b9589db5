// One MPFR number of a given precision, released with its scope: the sine
// and cosine's exact source, and the tests' oracle where a host's floating
// point must not decide. Only numeric/ and the tests include it.
#pragma once

#include <stdint.h>  // before mpfr.h, so that it declares the intmax_t calls (mpfr_set_uj, mpfr_get_uj)

#include <mpfr.h>

namespace tamro {

template <mpfr_prec_t Precision>
class MpfrNumber {
public:
    MpfrNumber() { mpfr_init2(value_, Precision); }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }
    double toDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

private:
    mpfr_t value_;
};

}  // namespace tamro
