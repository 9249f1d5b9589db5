// Sine and cosine by radian value, each computed once per run: levels reuse
// a handful of angles, and the correctly rounded values are costly.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/trig.h"
#include "level/real6.h"

namespace tamro {

class TrigCache {
public:
    // The sine and cosine of the radian value `radians` (a degToRad result).
    SineCosine lookup(const Real6& radians);

    std::uint64_t computed() const { return computed_; }

private:
    struct Entry {
        Real6 key;
        SineCosine value;
        bool used = false;
    };
    static constexpr std::size_t Slots = 1024;  // direct-mapped by a hash of the six bytes
    std::array<Entry, Slots> entries_{};
    std::uint64_t computed_ = 0;
};

}  // namespace tamro
