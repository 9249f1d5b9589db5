// The text map: one block per entity in file order, holding its key lines,
// its origin line (originFlag 1 only) and the blocks of the brushes it owns
// in brush-file order, each brush as six face lines. CR LF after every line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "geometry/box_corner.h"
#include "level/level_data.h"

namespace tamro {

// The six faces in writing order, as corner numbers of CornerSigns:
// +Y, -Z, -X, +Z, +X, -Y.
inline constexpr std::array<std::array<std::int32_t, 3>, 6> FaceTable{{
    {3, 2, 1}, {7, 3, 4}, {8, 4, 1}, {5, 1, 2}, {6, 2, 3}, {6, 7, 8},
}};

// Decimal text of a 16-bit value: "-" before a negative one, no padding.
std::string signedText(std::int16_t value);

// "( X Y Z )": the corner's coordinates, one space between and inside.
std::string cornerText(const Point& corner);

// Creates `outputName` and writes the whole map; every failure is fatal.
void writeMap(const LevelData& level, const std::string& outputName);

}  // namespace tamro
