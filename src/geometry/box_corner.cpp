#include "geometry/box_corner.h"

#include "geometry/extended_arith.h"
#include "geometry/trig_cache.h"

namespace tamro {

namespace {

std::int16_t negate16(std::int16_t value) {
    // 16-bit two's complement: -32768 stays -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(value)));
}

std::int16_t add16(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

// Turns (a, b) by the angle whose sine and cosine are given; both new values
// come from the old pair before either is replaced.
void rotatePair(std::int16_t& a, std::int16_t& b, const SineCosine& turn) {
    const Extended wideA = extendedFromInt16(a);
    const Extended wideB = extendedFromInt16(b);
    const Extended newA = extendedSub(extendedMul(wideA, turn.cosine), extendedMul(wideB, turn.sine));
    const Extended newB = extendedAdd(extendedMul(wideA, turn.sine), extendedMul(wideB, turn.cosine));
    a = settle(newA);
    b = settle(newB);
}

}  // namespace

Real6 degToRad(const Real6& angle) {
    return extendedToReal6(extendedMul(real6ToExtended(angle), RadiansPerDegree));
}

std::int16_t settle(const Extended& value) {
    return roundToInt16Wrapped(real6ToExtended(extendedToReal6(value)));
}

std::array<Point, 8> brushCorners(const BrushRecord& brush, TrigCache& cache) {
    std::array<Point, 8> corners{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const CornerSign& sign = CornerSigns[k];
        corners[k] = Point{sign.x > 0 ? brush.halfExtentX : negate16(brush.halfExtentX),
                           sign.y > 0 ? brush.halfExtentY : negate16(brush.halfExtentY),
                           sign.z > 0 ? brush.halfExtentZ : negate16(brush.halfExtentZ)};
    }
    // About X the pair is (Y, Z), about Y it is (X, Z), about Z (X, Y). A radian
    // value of 0 leaves every pair as it is (sine 0, cosine 1), so it is skipped.
    const Real6 aboutX = degToRad(brush.angleX);
    if (aboutX != Real6{}) {
        const SineCosine turn = cache.lookup(aboutX);
        for (Point& p : corners) rotatePair(p.y, p.z, turn);
    }
    const Real6 aboutY = degToRad(brush.angleY);
    if (aboutY != Real6{}) {
        const SineCosine turn = cache.lookup(aboutY);
        for (Point& p : corners) rotatePair(p.x, p.z, turn);
    }
    const Real6 aboutZ = degToRad(brush.angleZ);
    if (aboutZ != Real6{}) {
        const SineCosine turn = cache.lookup(aboutZ);
        for (Point& p : corners) rotatePair(p.x, p.y, turn);
    }
    for (Point& p : corners) {
        p.x = add16(p.x, brush.centerX);
        p.y = add16(p.y, brush.centerY);
        p.z = add16(p.z, brush.centerZ);
    }
    return corners;
}

std::int16_t boxCorner(const LevelData& level, std::int32_t brushIndex, std::int32_t cornerNumber,
                       std::int32_t axisNumber) {
    TrigCache cache;
    const BrushRecord brush = decodeBrush(level.brushTable.at(static_cast<std::size_t>(brushIndex)));
    const Point corner = brushCorners(brush, cache).at(static_cast<std::size_t>(cornerNumber - 1));
    return axisNumber == 1 ? corner.x : axisNumber == 2 ? corner.y : corner.z;
}

}  // namespace tamro
