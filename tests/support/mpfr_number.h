// One MPFR number of a given precision, released with its scope: the tests'
// exact oracle where a host's floating point must not decide.
#pragma once

#include <stdint.h>  // before mpfr.h, so that it declares the intmax_t calls

#include <mpfr.h>

namespace tamro::test {

template <mpfr_prec_t Precision>
class MpfrNumber {
public:
    MpfrNumber() { mpfr_init2(value_, Precision); }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    mpfr_ptr get() { return value_; }
    double toDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

private:
    mpfr_t value_;
};

}  // namespace tamro::test
