#include "geometry/box_corner.h"

#include "geometry/extended_arith.h"
#include "geometry/extended_core.h"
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

// settle(value) with the round trip through Real6 folded into one step: the
// 40-bit rounding (ties away from zero) is done on the significand in place.
// Values outside the Real6 range take the general path and its fatal error.
std::int16_t settleFolded(const Extended& value) {
    constexpr int ExponentShift = ExtendedBias - 129;  // Real6 exponent = this much less
    const int real6Exponent = int{value.exponent} - ExponentShift;
    if (real6Exponent <= 0) return 0;  // below the Real6 range: zero
    if (real6Exponent >= 255 || (value.significand >> 63) == 0) return settle(value);
    std::uint64_t kept = (value.significand >> 24) + ((value.significand >> 23) & 1u);
    std::uint16_t exponent = value.exponent;
    if (kept >> 40 != 0) {  // 1.11...1 rounded up to 10.00...0
        kept = std::uint64_t{1} << 39;
        ++exponent;
    }
    return detail::roundToInt16Wrapped(Extended{value.negative, exponent, kept << 24});
}

// One turn: its sine and cosine, and both also as whole multiples of 2^-46
// (truncated toward zero) for the quick path of rotatePair.
struct Turn {
    SineCosine exact;
    bool quick = false;
    std::int64_t cosine46 = 0, sine46 = 0;
};

constexpr int QuickScale = 46;

// |x| * 2^46 truncated, with the sign of x; false unless |x| <= 1.
bool scaled46(const Extended& x, std::int64_t& out) {
    if (x.exponent > ExtendedBias || (x.exponent == ExtendedBias && x.significand != std::uint64_t{1} << 63)) {
        return false;
    }
    const int shift = ExtendedBias + 63 - QuickScale - int{x.exponent};  // at least 17
    const std::uint64_t magnitude = shift >= 64 ? 0 : x.significand >> shift;
    out = x.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

Turn turnOf(const SineCosine& exact) {
    Turn turn{exact};
    turn.quick = scaled46(exact.cosine, turn.cosine46) && scaled46(exact.sine, turn.sine46);
    return turn;
}

// The quick path. x is A cos - B sin (or A sin + B cos) with both factors
// cut to 2^-46 steps: |x / 2^46 - exact| < 2 * 2^15 * 2^-46 = 2^-30. The
// extended operations are each within 2^-64 relative, so their result lies
// within 3 * 2^16 * 2^-64 < 2^-46 of the exact value, and the Real6 rounding
// moves it by at most 2^16 * 2^-40 = 2^-24. Altogether the value that is
// rounded to an integer lies within 2^-23 of x / 2^46, so when x / 2^46 is
// farther than that from every half-integer, the settled coordinate is its
// nearest integer, whatever the exact roundings were.
bool clearOfHalf(std::int64_t x) {
    constexpr std::uint64_t Half = std::uint64_t{1} << (QuickScale - 1);
    constexpr std::uint64_t Margin = std::uint64_t{1} << (QuickScale - 23);
    const std::uint64_t fraction = static_cast<std::uint64_t>(x) & ((std::uint64_t{1} << QuickScale) - 1);
    return (fraction > Half ? fraction - Half : Half - fraction) > Margin;
}

std::int16_t nearest16(std::int64_t x) {
    // Floor of x / 2^46 + 1/2 (>> is arithmetic), then the low 16 bits.
    const std::int64_t n = (x + (std::int64_t{1} << (QuickScale - 1))) >> QuickScale;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(n) & 0xFFFFu));
}

// Turns (a, b) by the angle whose sine and cosine are given; both new values
// come from the old pair before either is replaced.
void rotatePair(std::int16_t& a, std::int16_t& b, const Turn& turn) {
    if (turn.quick) {
        // |a|, |b| <= 2^15 and |cosine46|, |sine46| <= 2^46: no overflow.
        const std::int64_t newA = std::int64_t{a} * turn.cosine46 - std::int64_t{b} * turn.sine46;
        const std::int64_t newB = std::int64_t{a} * turn.sine46 + std::int64_t{b} * turn.cosine46;
        if (clearOfHalf(newA) && clearOfHalf(newB)) {
            a = nearest16(newA);
            b = nearest16(newB);
            return;
        }
    }
    using detail::extendedMulInt16;
    const SineCosine& sc = turn.exact;
    const Extended newA = detail::extendedSub(extendedMulInt16(a, sc.cosine), extendedMulInt16(b, sc.sine));
    const Extended newB = detail::extendedAdd(extendedMulInt16(a, sc.sine), extendedMulInt16(b, sc.cosine));
    a = settleFolded(newA);
    b = settleFolded(newB);
}

}  // namespace

Real6 degToRad(const Real6& angle) {
    if (angle.bytes[0] == 0) return Real6{};  // zero degrees: the product is zero
    return extendedToReal6(detail::extendedMul(real6ToExtended(angle), RadiansPerDegree));
}

std::int16_t settle(const Extended& value) {
    return roundToInt16Wrapped(real6ToExtended(extendedToReal6(value)));
}

namespace {

// The turns of one brush about X, Y and Z; a radian value of 0 leaves every
// pair as it is (sine 0, cosine 1), so that turn is skipped.
struct Turns {
    std::array<bool, 3> active{};
    std::array<Turn, 3> turn{};
};

Turns turnsOf(const BrushRecord& brush, TrigCache& cache) {
    Turns turns;
    const std::array<const Real6*, 3> angles{&brush.angleX, &brush.angleY, &brush.angleZ};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const Real6 radians = degToRad(*angles[axis]);
        turns.active[axis] = radians != Real6{};
        if (turns.active[axis]) turns.turn[axis] = turnOf(cache.lookup(radians));
    }
    return turns;
}

Point startCorner(const BrushRecord& brush, std::size_t k) {
    const CornerSign& sign = CornerSigns[k];
    return Point{sign.x > 0 ? brush.halfExtentX : negate16(brush.halfExtentX),
                 sign.y > 0 ? brush.halfExtentY : negate16(brush.halfExtentY),
                 sign.z > 0 ? brush.halfExtentZ : negate16(brush.halfExtentZ)};
}

// About X the pair is (Y, Z), about Y it is (X, Z), about Z (X, Y).
void rotateCorner(Point& p, const Turns& turns) {
    if (turns.active[0]) rotatePair(p.y, p.z, turns.turn[0]);
    if (turns.active[1]) rotatePair(p.x, p.z, turns.turn[1]);
    if (turns.active[2]) rotatePair(p.x, p.y, turns.turn[2]);
}

constexpr std::int16_t Min16 = -32768;

// One turn of the corners 1 to 4. A pair already turned for an earlier
// corner is not turned again: the result depends on the pair alone. A corner
// whose pair holds -32768 loses its mirror (see brushCorners).
template <std::int16_t Point::*First, std::int16_t Point::*Second>
void rotateSide(std::array<Point, 4>& side, std::array<bool, 4>& mirrored, const Turn& turn) {
    std::array<std::int16_t, 4> inA{}, inB{};
    for (std::size_t k = 0; k < side.size(); ++k) {
        std::int16_t& a = side[k].*First;
        std::int16_t& b = side[k].*Second;
        if (a == Min16 || b == Min16) mirrored[k] = false;
        inA[k] = a;
        inB[k] = b;
        std::size_t same = 0;
        while (same < k && (inA[same] != a || inB[same] != b)) ++same;
        if (same < k) {
            a = side[same].*First;
            b = side[same].*Second;
        } else {
            rotatePair(a, b, turn);
        }
    }
}

Point negated(const Point& p) { return Point{negate16(p.x), negate16(p.y), negate16(p.z)}; }

}  // namespace

std::array<Point, 8> brushCorners(const BrushRecord& brush, TrigCache& cache) {
    const Turns turns = turnsOf(brush, cache);
    // Corner 1 to 4 are turned; corners 7, 8, 5, 6 start as their exact
    // negatives. Each step of a turn is symmetric under negation (products,
    // sums, the Real6 rounding and the integer rounding all round to nearest
    // with symmetric ties, and a sum that cancels is +0 either way, which
    // settles to 0), so the mirrored corner stays the 16-bit negative of its
    // partner as long as no turned coordinate is -32768, the one value whose
    // negative does not fit; a corner that meets it is turned on its own.
    std::array<Point, 4> side{};
    for (std::size_t k = 0; k < side.size(); ++k) side[k] = startCorner(brush, k);
    std::array<bool, 4> mirrored{true, true, true, true};
    if (turns.active[0]) rotateSide<&Point::y, &Point::z>(side, mirrored, turns.turn[0]);
    if (turns.active[1]) rotateSide<&Point::x, &Point::z>(side, mirrored, turns.turn[1]);
    if (turns.active[2]) rotateSide<&Point::x, &Point::y>(side, mirrored, turns.turn[2]);

    constexpr std::array<std::size_t, 4> MirrorOf{6, 7, 4, 5};  // corners 7, 8, 5, 6
    std::array<Point, 8> corners{};
    for (std::size_t k = 0; k < side.size(); ++k) {
        corners[k] = side[k];
        const std::size_t m = MirrorOf[k];
        if (mirrored[k]) {
            corners[m] = negated(side[k]);
        } else {
            corners[m] = startCorner(brush, m);
            rotateCorner(corners[m], turns);
        }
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
