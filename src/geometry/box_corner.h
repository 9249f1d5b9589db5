// The corners of a rotated, translated box brush as 16-bit integers, fixed to
// the bit: degrees to radians with 3.14159/180, rotations about X, then Y,
// then Z, each new coordinate settled through Real6 and rounded ties-to-even,
// then the centre added: the model as the rules state it, nothing else.
// Fails only with fatal error 207 (sine_cosine.h).
#pragma once

#include <array>
#include <cstdint>

#include "level/level_data.h"
#include "numeric/extended.h"
#include "numeric/real6.h"
#include "numeric/sine_cosine_pair.h"

namespace tamro {

// The extended value nearest to 3.14159/180 (not pi/180).
inline constexpr Extended RadiansPerDegree{false, 0x3FF9, 0x8EFA2D286F138459};

struct CornerSign {
    std::int8_t x, y, z;  // +1 or -1
};

// Corners 1..8 (index 0..7): +Y side first, then -Y; on each side
// (-X,+Z), (+X,+Z), (+X,-Z), (-X,-Z).
inline constexpr std::array<CornerSign, 8> CornerSigns{{
    {-1, +1, +1},
    {+1, +1, +1},
    {+1, +1, -1},
    {-1, +1, -1},
    {-1, -1, +1},
    {+1, -1, +1},
    {+1, -1, -1},
    {-1, -1, -1},
}};

struct Point {
    std::int16_t x = 0, y = 0, z = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// 16-bit wrap-around on purpose: the sign applied to a half-extent (-(-32768)
// stays -32768) and the centre added, modulo 65536.
std::int16_t signed16(std::int8_t sign, std::int16_t value);
std::int16_t add16(std::int16_t a, std::int16_t b);

// The angle times RadiansPerDegree, one rounding to 64 bits, then to Real6.
Real6 degToRad(const Real6& angle);

// An extended value brought back to a coordinate: through Real6, then to the
// nearest integer with ties to even, wrapped modulo 65536.
std::int16_t settle(const Extended& value);

// One rotation: the sine and cosine of the angle's radian value (degToRad).
SineCosine turnOf(const Real6& angle);

// Turns the pair (a, b): a cos - b sin and a sin + b cos, each product and
// sum rounded on its own, both from the old pair, then each settled.
void rotatePair(std::int16_t& a, std::int16_t& b, const SineCosine& turn);

// Every corner of a brush after each step of the walk before the centre is
// added: the signs applied to the half-extents, then the turns about X, Y, Z.
struct CornerSteps {
    std::array<Point, 8> signedExtents, afterX, afterY, afterZ;
};

// The walk over the eight corners (index 0 is corner 1): each corner's signed
// half-extents, its (Y, Z) pair turned by turns[0], (X, Z) by turns[1],
// (X, Y) by turns[2], the centre added. `rotate(a, b, turn)` turns one pair;
// `steps`, when given, receives the state of every corner after each step.
template <class Turn, class Rotate>
std::array<Point, 8> walkCorners(const BrushRecord& brush, const std::array<Turn, 3>& turns, Rotate rotate,
                                 CornerSteps* steps = nullptr) {
    std::array<Point, 8> corners;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const CornerSign& sign = CornerSigns[k];
        Point p{signed16(sign.x, brush.halfExtentX), signed16(sign.y, brush.halfExtentY),
                signed16(sign.z, brush.halfExtentZ)};
        if (steps) steps->signedExtents[k] = p;
        rotate(p.y, p.z, turns[0]);
        if (steps) steps->afterX[k] = p;
        rotate(p.x, p.z, turns[1]);
        if (steps) steps->afterY[k] = p;
        rotate(p.x, p.y, turns[2]);
        if (steps) steps->afterZ[k] = p;
        corners[k] = Point{add16(p.x, brush.centerX), add16(p.y, brush.centerY), add16(p.z, brush.centerZ)};
    }
    return corners;
}

// All eight corners of one brush: the walk with rotatePair, the same three
// turns serving every corner. The product calls quickBoxCorners
// (quick_rotation.h), which gives the same corners faster.
std::array<Point, 8> boxCorners(const BrushRecord& brush, CornerSteps* steps = nullptr);

// Coordinate `axisNumber` (1 X, 2 Y, 3 Z) of corner `cornerNumber` (1..8) of
// brush `brushIndex` of `level`.
std::int16_t boxCorner(const LevelData& level, std::int32_t brushIndex, std::int32_t cornerNumber,
                       std::int32_t axisNumber);

}  // namespace tamro
