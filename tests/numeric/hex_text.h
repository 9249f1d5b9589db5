// Readable bit patterns for the numeric and geometry tests' expectations and
// failure messages.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

#include "numeric/extended.h"
#include "numeric/real6.h"

namespace tamro::test {

// "+3FFF:8000000000000000": sign, biased exponent, significand.
inline std::string hex(const Extended& x) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%04" PRIX16 ":%016" PRIX64, x.negative ? '-' : '+', x.exponent, x.significand);
    return text;
}

// "81 00 00 00 00 00": the six bytes in storage order.
inline std::string hex(const Real6& r) {
    std::string text;
    char byte[4];
    for (std::uint8_t b : r.bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    text.pop_back();
    return text;
}

}  // namespace tamro::test
