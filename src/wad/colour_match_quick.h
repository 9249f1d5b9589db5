// The nearest palette colour without looking at every colour: the palette
// sorted by OKLab lightness, searched outward from the wanted colour's
// lightness. A colour whose lightness alone lies further off than the best
// found so far cannot be nearer, since the squared distance is at least the
// squared lightness difference; one exactly that far could tie, so the
// search stops only past it. Among equally near colours the lowest index
// wins, as in the plain scan (nearestByScan), so the two give the same index
// for every colour and palette; tests/wad/colour_match_test.cpp compares
// them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "wad/colour_match.h"

namespace tamro {

// The largest r with r^3 <= x (x below 2^51): a floating-point estimate,
// then stepped until exact, so that the result is the same on every
// platform whatever its cube root rounds to; cubeRootByHalving is the plain one.
std::int64_t cubeRootQuick(std::uint64_t x);

// srgbByte for every linear value, from a table made once by srgbByte itself.
std::uint8_t srgbByteQuick(std::uint32_t linear);

class LightnessOrder {
public:
    // Over indices 0..last of `lab`.
    LightnessOrder(const std::array<Lab, 256>& lab, int last);

    std::uint8_t nearest(const Lab& want) const;

private:
    const std::array<Lab, 256>& lab_;
    std::vector<std::uint8_t> order_;  // indices by lightness, then by index
};

}  // namespace tamro
