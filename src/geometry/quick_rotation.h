// The quick rotation of a pair: 64-bit integer arithmetic on the sine and
// cosine cut to multiples of 2^-46, taken only where it provably settles to
// the same coordinates as the extended arithmetic (proof in the .cpp), and
// the corners of a brush computed with it: the plain model's corners, faster.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/box_corner.h"
#include "numeric/sine_cosine_pair.h"

namespace tamro {

// The sine and cosine of one turn as whole multiples of 2^-46, truncated
// toward zero; `usable` is false when either has a magnitude above 1.
struct QuickTurn {
    bool usable = false;
    std::int64_t cosine46 = 0, sine46 = 0;
};

QuickTurn quickTurnOf(const SineCosine& turn);

// Turns (a, b) and returns true when both new coordinates are proven; leaves
// them untouched and returns false otherwise.
bool rotatePairQuick(std::int16_t& a, std::int16_t& b, const QuickTurn& turn);

// boxCorners, bit for bit, its steps too: each pair turned quickly where
// that is proven, by the plain rotatePair elsewhere. What the product calls.
std::array<Point, 8> quickBoxCorners(const BrushRecord& brush, CornerSteps* steps = nullptr);

}  // namespace tamro
