// Sine and cosine of an extended radian value, correctly rounded to the
// 64-bit significand. Fatal error 207 for a magnitude of 2^64 or more.
#pragma once

#include "level/extended.h"

namespace tamro {

struct SineCosine {
    Extended sine;
    Extended cosine;
    friend bool operator==(const SineCosine&, const SineCosine&) = default;
};

SineCosine sineCosine(const Extended& radians);

// The same from MPFR alone, for comparison.
SineCosine sineCosineReference(const Extended& radians);

// The quick fixed-point attempt that sineCosine makes first: true, with the
// correctly rounded values, when its error bound proves the rounding; false
// (result unspecified) when MPFR has to decide.
bool sineCosineQuick(const Extended& radians, SineCosine& result);

}  // namespace tamro
