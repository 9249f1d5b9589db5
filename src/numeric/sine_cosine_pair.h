// The sine and cosine of one angle, as the rotation takes them.
#pragma once

#include "numeric/extended.h"

namespace tamro {

struct SineCosine {
    Extended sine;
    Extended cosine;
    friend bool operator==(const SineCosine&, const SineCosine&) = default;
};

}  // namespace tamro
