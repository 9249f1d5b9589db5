// Why the quick coordinates are the settled ones.
//
// With c46 and s46 the cosine and sine times 2^46 truncated toward zero, the
// new value A cos - B sin (or A sin + B cos) is computed exactly as the
// integer x = A c46 - B s46. Each factor is less than 2^-46 from the true
// one and |A|, |B| <= 2^15, so |x / 2^46 - exact| < 2 * 2^15 * 2^-46 = 2^-30.
// The extended operations are each within 2^-64 relative, so the value they
// give lies within 3 * 2^16 * 2^-64 < 2^-46 of the exact value, and the
// Real6 rounding moves it by at most 2^16 * 2^-40 = 2^-24. Altogether the
// value that is rounded to an integer lies within 2^-23 of x / 2^46. So when
// x / 2^46 is farther than 2^-23 from every half-integer, the settled
// coordinate is its nearest integer, whatever the exact roundings were; the
// low 16 bits are kept as settle keeps them. Nearer a half-integer the
// extended arithmetic decides.
#include "geometry/quick_rotation.h"

#include "geometry/angle_cache.h"
#include "geometry/quick_radians.h"
#include "numeric/sine_cosine.h"

namespace tamro {

namespace {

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

bool clearOfHalf(std::int64_t x) {
    constexpr std::uint64_t Half = std::uint64_t{1} << (QuickScale - 1);
    constexpr std::uint64_t Margin = std::uint64_t{1} << (QuickScale - 23);
    const std::uint64_t fraction = static_cast<std::uint64_t>(x) & ((std::uint64_t{1} << QuickScale) - 1);
    return (fraction > Half ? fraction - Half : Half - fraction) > Margin;
}

// Floor of x / 2^46 + 1/2 (>> is arithmetic), then the low 16 bits.
std::int16_t nearest16(std::int64_t x) {
    const std::int64_t n = (x + (std::int64_t{1} << (QuickScale - 1))) >> QuickScale;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(n) & 0xFFFFu));
}

}  // namespace

QuickTurn quickTurnOf(const SineCosine& turn) {
    QuickTurn quick;
    quick.usable = scaled46(turn.cosine, quick.cosine46) && scaled46(turn.sine, quick.sine46);
    return quick;
}

bool rotatePairQuick(std::int16_t& a, std::int16_t& b, const QuickTurn& turn) {
    if (!turn.usable) return false;
    // |a|, |b| <= 2^15 and |cosine46|, |sine46| <= 2^46: no overflow.
    const std::int64_t newA = std::int64_t{a} * turn.cosine46 - std::int64_t{b} * turn.sine46;
    const std::int64_t newB = std::int64_t{a} * turn.sine46 + std::int64_t{b} * turn.cosine46;
    if (!clearOfHalf(newA) || !clearOfHalf(newB)) return false;
    a = nearest16(newA);
    b = nearest16(newB);
    return true;
}

namespace {

struct QuickPair {
    SineCosine plain;
    QuickTurn quick;
};

// turnOf's turn, with the radian value made by quickRadians.
QuickPair quickPairOf(const Real6& angle) {
    const SineCosine plain = sineCosine(quickRadians(angle));
    return {plain, quickTurnOf(plain)};
}

void rotate(std::int16_t& a, std::int16_t& b, const QuickPair& turn) {
    if (!rotatePairQuick(a, b, turn.quick)) rotatePair(a, b, turn.plain);
}

// The turns of the angles seen last (angle_cache.h): 64 slots, about a page,
// filled as the level's angles come; the programs run on one
// thread.
AngleCache<QuickPair, 64> recentTurns;

const QuickPair& turnOfAngle(const Real6& angle) { return recentTurns.turnOf(angle, quickPairOf); }

}  // namespace

// The walk of boxCorners, each pair turned by `rotate`.
std::array<Point, 8> quickBoxCorners(const BrushRecord& brush, CornerSteps* steps) {
    // Copies, not references into the cache: two angles of one brush may share
    // a slot, and the second lookup then replaces the first one's turn.
    const std::array<QuickPair, 3> turns{turnOfAngle(brush.angleX), turnOfAngle(brush.angleY),
                                         turnOfAngle(brush.angleZ)};
    return walkCorners(brush, turns, rotate, steps);
}

}  // namespace tamro
