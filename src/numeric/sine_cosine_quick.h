// The quick sine and cosine: fixed point with 127 fraction bits and a proven
// error bound, accepted only when the bound proves the correctly rounded
// 64-bit values. It gives MPFR's values or nothing; sineCosine falls back.
#pragma once

#include "numeric/extended.h"
#include "numeric/sine_cosine_pair.h"

namespace tamro {

// True, with the correctly rounded values, when the error bound proves the
// rounding; false (result unspecified) otherwise, and for |radians| outside
// [2^-24, 2^32).
bool sineCosineQuick(const Extended& radians, SineCosine& result);

}  // namespace tamro
