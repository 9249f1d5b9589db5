/*
 * Computes box corners in 16-bit integers. boxCorners makes the three turns once, and walkCorners
 * applies them to each corner through rotatePair. Each rotation settles its pair, so the next one
 * starts from whole coordinates and reordering the turns can change the result.
 */
#include "geometry/box_corner.h"

#include "numeric/sine_cosine.h"

namespace tamro {

namespace {

// 16-bit two's complement on purpose: -32768 stays -32768.
std::int16_t negate16(std::int16_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(value)));
}

}  // namespace

std::int16_t add16(std::int16_t a, std::int16_t b) {
    // The sum is taken unsigned and cut to 16 bits: 32767 + 1 gives -32768.
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

std::int16_t signed16(std::int8_t sign, std::int16_t value) { return sign > 0 ? value : negate16(value); }

Real6 degToRad(const Real6& angle) { return extendedToReal6(extendedMul(real6ToExtended(angle), RadiansPerDegree)); }

// Real6 comes first: its shorter significand can move a value onto a tie and so change the
// integer.
std::int16_t settle(const Extended& value) { return roundToInt16Wrapped(real6ToExtended(extendedToReal6(value))); }

SineCosine turnOf(const Real6& angle) { return sineCosine(real6ToExtended(degToRad(angle))); }

void rotatePair(std::int16_t& a, std::int16_t& b, const SineCosine& turn) {
    const Extended oldA = extendedFromInt16(a), oldB = extendedFromInt16(b);
    const Extended newA = extendedSub(extendedMul(oldA, turn.cosine), extendedMul(oldB, turn.sine));
    const Extended newB = extendedAdd(extendedMul(oldA, turn.sine), extendedMul(oldB, turn.cosine));
    // Written only once both results exist, as a and b are references. With sine 1 and cosine 0,
    // (3, 5) becomes (-5, 3).
    a = settle(newA);
    b = settle(newB);
}

std::array<Point, 8> boxCorners(const BrushRecord& brush, CornerSteps* steps) {
    const std::array<SineCosine, 3> turns{turnOf(brush.angleX), turnOf(brush.angleY), turnOf(brush.angleZ)};
    return walkCorners(brush, turns, rotatePair, steps);
}

std::int16_t boxCorner(const LevelData& level, std::int32_t brushIndex, std::int32_t cornerNumber,
                       std::int32_t axisNumber) {
    // brushIndex counts from 0 but cornerNumber from 1; at() throws when either is out of range.
    const Point corner = boxCorners(level.brushTable.at(static_cast<std::size_t>(brushIndex)))
                             .at(static_cast<std::size_t>(cornerNumber - 1));
    return axisNumber == 1 ? corner.x : axisNumber == 2 ? corner.y : corner.z;
}

}  // namespace tamro
