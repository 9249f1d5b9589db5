// The six-byte real of the brush angles: exponent byte (bias 129, 0 means
// zero), 39-bit fraction low byte first, sign in the top bit of byte 5.
// Widening to Extended is exact; narrowing rounds to 40 significant bits with
// ties away from zero and fails with fatal error 205 on overflow.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/extended.h"

namespace tamro {

struct Real6 {
    std::array<std::uint8_t, 6> bytes{};

    friend bool operator==(const Real6&, const Real6&) = default;
};

Extended real6ToExtended(const Real6& value);

// Fatal error 205 when the magnitude rounds to 2^127 or more (and for
// infinities and NaNs); magnitudes below 2^-128 give six zero bytes.
Real6 extendedToReal6(const Extended& value);

}  // namespace tamro
