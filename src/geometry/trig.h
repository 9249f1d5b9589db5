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

}  // namespace tamro
