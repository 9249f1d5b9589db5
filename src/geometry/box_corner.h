// The corners of a rotated, translated box brush as 16-bit integers, fixed to
// the bit: degrees to radians with 3.14159/180, rotations about X, then Y,
// then Z, each new coordinate settled through Real6 and rounded ties-to-even.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/trig_cache.h"
#include "level/extended.h"
#include "level/level_data.h"
#include "level/real6.h"

namespace tamro {

// The extended value nearest to 3.14159/180 (not pi/180).
inline constexpr Extended RadiansPerDegree{false, 0x3FF9, 0x8EFA2D286F138459};

struct CornerSign {
    std::int8_t x, y, z;  // +1 or -1
};

// Corners 1..8 (index 0..7): +Y side first, then -Y; on each side
// (-X,+Z), (+X,+Z), (+X,-Z), (-X,-Z).
inline constexpr std::array<CornerSign, 8> CornerSigns{{
    {-1, +1, +1}, {+1, +1, +1}, {+1, +1, -1}, {-1, +1, -1},
    {-1, -1, +1}, {+1, -1, +1}, {+1, -1, -1}, {-1, -1, -1},
}};

struct Point {
    std::int16_t x = 0, y = 0, z = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// One rounding to 64 bits, then extendedToReal6.
Real6 degToRad(const Real6& angle);

// The extended value brought back to a coordinate: through Real6, rounded to
// the nearest integer with ties to even, wrapped modulo 65536.
std::int16_t settle(const Extended& value);

// All eight corners of one brush, computed once (index 0 is corner 1).
std::array<Point, 8> brushCorners(const BrushRecord& brush, TrigCache& cache);

// Coordinate `axisNumber` (1 X, 2 Y, 3 Z) of corner `cornerNumber` (1..8) of
// brush `brushIndex` of `level`.
std::int16_t boxCorner(const LevelData& level, std::int32_t brushIndex, std::int32_t cornerNumber,
                       std::int32_t axisNumber);

}  // namespace tamro
