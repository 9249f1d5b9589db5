// Sine and cosine of an extended radian value, correctly rounded to the
// 64-bit significand (nearest, ties to even): the values MPFR gives. Fatal
// error 207 for a magnitude of 2^64 or more, which cannot be reduced.
#pragma once

#include "numeric/extended.h"
#include "numeric/sine_cosine_pair.h"

namespace tamro {

// The quick fixed-point attempt first (sine_cosine_quick.h), MPFR when that
// cannot prove the rounding.
SineCosine sineCosine(const Extended& radians);

// MPFR alone: what the quick attempt is checked against.
SineCosine sineCosineMpfr(const Extended& radians);

}  // namespace tamro
