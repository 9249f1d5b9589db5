// Box corners: the degree factor, degToRad, the worked boxes and the edge
// cases where settling, wrapping and rounding decide the coordinates, and
// boxCorners against the MPFR corner reference on random brushes.
#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "geometry/box_corner.h"
#include "numeric/hex_text.h"
#include "numeric/sine_cosine.h"
#include "support/corner_reference.h"
#include "support/level_builder.h"
#include "support/random_level.h"

namespace tamro {
namespace {

using test::box;
using test::degrees;
using test::real6;
using test::real6Bytes;

using test::hex;

// Boxes are turned into their eight corners and compared with worked numbers, with simple geometry
// and with an independent reference. The tests follow the calculation: the degree factor, degrees
// to radians in Real6, sine and cosine, then one rotation after another about X, Y and Z, and last
// the shift to the centre. After each rotation the new pair is settled to 16-bit integers, and the
// next rotation starts from those, so the order of steps and each rounding show in the results.
// Corners are numbered from 1 in the tables and the text but sit at index number - 1.
std::vector<Point> corners(const BrushRecord& brush) {
    const auto all = boxCorners(brush);
    return {all.begin(), all.end()};
}

TEST(RadiansPerDegree, Is314159Over180RoundedOnceInExtended) {
    mpfr_t pi, factor;
    // 64 bits is the width of an extended significand, so MPFR rounds the constant and the
    // quotient just as wide as the value under test.
    mpfr_init2(pi, 64);
    mpfr_init2(factor, 64);
    mpfr_set_str(pi, "3.14159", 10, MPFR_RNDN);
    mpfr_div_ui(factor, pi, 180, MPFR_RNDN);
    // factor = significand * 2^(exponent - 64)
    mpfr_t scaled;
    mpfr_init2(scaled, 64);
    // MPFR keeps a value as a fraction from 1/2 up to 1 times a power of two. Moving that fraction
    // up by 64 bits gives a whole number with its top bit set, which fits a 64-bit integer without
    // rounding.
    const mpfr_exp_t exponent = mpfr_get_exp(factor);
    mpfr_mul_2si(scaled, factor, 64 - exponent, MPFR_RNDN);
    const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN));
    EXPECT_EQ(significand, RadiansPerDegree.significand);
    // The extended format counts its significand from 1 up to 2, one power of two more than MPFR's
    // fraction, hence the - 1. The factor is about 0.01745, between 2^-6 and 2^-5, so the stored
    // exponent is 0x3FFF - 6 = 0x3FF9.
    EXPECT_EQ(exponent - 1 + ExtendedBias, RadiansPerDegree.exponent);
    EXPECT_FALSE(RadiansPerDegree.negative);
    EXPECT_EQ(RadiansPerDegree.exponent, 0x3FF9);
    EXPECT_EQ(RadiansPerDegree.significand, 0x8EFA2D286F138459u);
    // The list of a variadic call needs an end marker of pointer type; a bare zero could be passed
    // as an int.
    mpfr_clears(pi, factor, scaled, static_cast<mpfr_ptr>(nullptr));
}

// One angle followed through the conversion: its exact Real6 bytes, then the value, sine and
// cosine in decimal. Because the factor uses 3.14159, 90 degrees falls about 1.3e-6 short of a
// right angle, and that is the cosine the row expects instead of 0.
struct DegToRadRow {
    double degrees;
    const char* radians;  // Real6 bytes
    double radiansValue, sine, cosine;
    double sineTolerance, cosineTolerance;  // half a unit in the last digit shown
};

const DegToRadRow DegToRadRows[] = {
    {0, "00 00 00 00 00 00", 0, 0, 1, 0, 0},
    {30, "80 E8 55 8A 0A 06", 0.5235983333332115, 0.4999996169872, 0.8660256249169, 5e-14, 5e-14},
    {45, "80 DC 80 CF 0F 49", 0.7853974999998172, 0.7071063120934, 0.7071072502794, 5e-14, 5e-14},
    {60, "81 E8 55 8A 0A 06", 1.047196666666423, 0.8660249615190, 0.5000007660254, 5e-14, 5e-14},
    {90, "81 DC 80 CF 0F 49", 1.570794999999634, 0.9999999999991, 1.326795262e-6, 5e-14, 5e-16},
    {-90, "81 DC 80 CF 0F C9", -1.570794999999634, -0.9999999999991, 1.326795262e-6, 5e-14, 5e-16},
    {180, "82 DC 80 CF 0F 49", 3.141589999999269, 2.653590524e-6, -0.9999999999965, 5e-16, 5e-14},
    {270, "83 A5 A0 DB CB 16", 4.712384999998903, -0.9999999999921, -3.980385786e-6, 5e-14, 5e-16},
    {360, "83 DC 80 CF 0F 49", 6.283179999998538, -5.307181049e-6, 0.9999999999859, 5e-16, 5e-14},
};

TEST(DegToRad, WorkedValuesAndTheirSinesAndCosines) {
    for (const DegToRadRow& row : DegToRadRows) {
        SCOPED_TRACE(row.degrees);
        const Real6 radians = degToRad(real6(row.degrees));
        EXPECT_EQ(hex(radians), row.radians);
        // The tolerance is relative, so for the row of 0 degrees it is zero and the value must
        // match exactly.
        EXPECT_NEAR(extendedToDouble(real6ToExtended(radians)), row.radiansValue, std::fabs(row.radiansValue) * 1e-15);
        // Sine and cosine are taken from the radians already rounded to Real6, not from the
        // degrees, since that rounding is part of the expected digits.
        const SineCosine turn = sineCosine(real6ToExtended(radians));
        EXPECT_NEAR(extendedToDouble(turn.sine), row.sine, row.sineTolerance);
        EXPECT_NEAR(extendedToDouble(turn.cosine), row.cosine, row.cosineTolerance);
    }
}

TEST(DegToRad, ZeroGivesExactSineZeroAndCosineOne) {
    const SineCosine turn = sineCosine(real6ToExtended(degToRad(Real6{})));
    // Compared field by field, not within a tolerance: a turn by zero must leave coordinates
    // untouched. The exponent 0x3FFF with only the top bit of the significand set is exactly 1.
    EXPECT_EQ(turn.sine, Extended{});
    EXPECT_EQ(turn.cosine, (Extended{false, 0x3FFF, 0x8000000000000000}));
}

struct Column {
    double ax, ay, az;
    Point expected[8];
};

// Centre (100, 200, 300), half-extents (64, 32, 16).
const Column FirstExample[] = {
    {0,
     0,
     0,
     {{36, 232, 316},
      {164, 232, 316},
      {164, 232, 284},
      {36, 232, 284},
      {36, 168, 316},
      {164, 168, 316},
      {164, 168, 284},
      {36, 168, 284}}},
    {90,
     0,
     0,
     {{36, 184, 332},
      {164, 184, 332},
      {164, 216, 332},
      {36, 216, 332},
      {36, 184, 268},
      {164, 184, 268},
      {164, 216, 268},
      {36, 216, 268}}},
    {0,
     90,
     0,
     {{84, 232, 236},
      {84, 232, 364},
      {116, 232, 364},
      {116, 232, 236},
      {84, 168, 236},
      {84, 168, 364},
      {116, 168, 364},
      {116, 168, 236}}},
    {0,
     0,
     90,
     {{68, 136, 316},
      {68, 264, 316},
      {68, 264, 284},
      {68, 136, 284},
      {132, 136, 316},
      {132, 264, 316},
      {132, 264, 284},
      {132, 136, 284}}},
    {0,
     0,
     45,
     {{32, 177, 316},
      {123, 268, 316},
      {123, 268, 284},
      {32, 177, 284},
      {77, 132, 316},
      {168, 223, 316},
      {168, 223, 284},
      {77, 132, 284}}},
    {90,
     90,
     0,
     {{68, 184, 236},
      {68, 184, 364},
      {68, 216, 364},
      {68, 216, 236},
      {132, 184, 236},
      {132, 184, 364},
      {132, 216, 364},
      {132, 216, 236}}},
};

// For example corner 2 at 45 degrees about Z starts from (64, 32). The turn gives 64 * 0.7071 - 32
// * 0.7071 = 22.6 and 64 * 0.7071 + 32 * 0.7071 = 67.9, settled to 23 and 68, and with the centre
// added the corner is (123, 268, 316).
TEST(BoxCorner, FirstWorkedExampleAllColumns) {
    for (const Column& column : FirstExample) {
        SCOPED_TRACE(testing::Message() << "angles " << column.ax << " " << column.ay << " " << column.az);
        const std::vector<Point> got =
            corners(box({100, 200, 300}, {64, 32, 16}, 0, "", degrees(column.ax, column.ay, column.az)));
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "corner " << k + 1);
            EXPECT_EQ(got[k], column.expected[k]);
        }
    }
}

TEST(BoxCorner, RotatingAboutYFirstWouldGiveAnotherCorner) {
    // The order X, Y, Z is fixed; the swapped order lands elsewhere.
    EXPECT_EQ(corners(box({100, 200, 300}, {64, 32, 16}, 0, "", degrees(90, 90, 0)))[1], (Point{68, 184, 364}));
    // About Y first, (64, 32, 16) becomes (-16, 32, 64), and then about X (-16, -64, 32). With the
    // centre added that is (84, 136, 332), the point excluded here.
    EXPECT_NE(corners(box({100, 200, 300}, {64, 32, 16}, 0, "", degrees(90, 90, 0)))[1], (Point{84, 136, 332}));
}

TEST(BoxCorner, BoxCornerAnswersEachAxisOfTheSameCorner) {
    LevelData level;
    // The level holds a different brush at index 0, so a lookup that ignored the brush index would
    // give other coordinates.
    level.brushTable.push_back(box({-5, 5, 0}, {1, 1, 1}, 0, "", degrees(10, 20, 30)));  // another brush first
    level.brushTable.push_back(box({100, 200, 300}, {64, 32, 16}, 0, "", degrees(0, 0, 45)));
    for (std::int32_t corner = 1; corner <= 8; ++corner) {
        SCOPED_TRACE(corner);
        const Point expected = FirstExample[4].expected[corner - 1];
        // Asked in any order, the same arguments give the same coordinate.
        EXPECT_EQ(boxCorner(level, 1, corner, 3), expected.z);
        EXPECT_EQ(boxCorner(level, 1, corner, 1), expected.x);
        EXPECT_EQ(boxCorner(level, 1, corner, 2), expected.y);
        // The first axis is asked again after the second, so a call that changed state for the
        // next one would show here.
        EXPECT_EQ(boxCorner(level, 1, corner, 1), expected.x);
    }
}

TEST(BoxCorner, CubeAt30_45_60SettlesAfterEveryRotation) {
    // Settling between the rotations changes the answer. Carried through unrounded, corner 2 would
    // end near (-4.46, -0.41, 16.73) and round to (-4, 0, 17); settled after each step it is (-5,
    // -1, 17). Opposite corners, such as 2 and 8, remain exact negatives of each other.
    const std::vector<Point> got = corners(box({0, 0, 0}, {10, 10, 10}, 0, "", degrees(30, 45, 60)));
    const Point expected[8] = {{-12, -13, 3}, {-5, -1, 17}, {-7, 16, 4},  {-14, 4, -10},
                               {7, -16, -4},  {14, -4, 10}, {12, 13, -3}, {5, 1, -17}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(got[k], expected[k]);
    }
}

// Corner 2 of the cube, one rotation at a time: the unsettled new values,
// the pair rotatePair settles them to, and the corner after the step.
TEST(BoxCorner, CubeCornerTwoStepByStep) {
    // Each step begins with the settled numbers of the one before: the 14 that comes out of the
    // first as Z goes into the second as b, and the -3 and 4 left after the second go into the
    // third.
    struct Step {
        double degrees;
        std::int16_t a, b;  // the pair before the step
        double newA, newB;  // before settling, cut after the digits shown
        double cut;         // one unit of the last digit shown
        std::int16_t settledA, settledB;
        Point after;  // angles applied so far
        double ax, ay, az;
    };
    const Step steps[] = {
        {30, 10, 10, 3.66026007, 13.66025241, 1e-8, 4, 14, {10, 4, 14}, 30, 0, 0},
        {45, 10, 14, -2.82841586, 16.97056462, 1e-8, -3, 17, {-3, 4, 17}, 30, 45, 0},
        {60, -3, 4, -4.96410214, -0.59807182, 1e-8, -5, -1, {-5, -1, 17}, 30, 45, 60},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.degrees);
        const SineCosine turn = turnOf(real6(step.degrees));
        const SineCosine& sc = turn;
        const Extended a = extendedFromInt16(step.a), b = extendedFromInt16(step.b);
        // The new a is a * cos - b * sin and the new b is a * sin + b * cos, both from the old
        // pair. For 10 and 10 at 30 degrees that is 8.66 - 5 = 3.66 and 5 + 8.66 = 13.66.
        const double newA = extendedToDouble(extendedSub(extendedMul(a, sc.cosine), extendedMul(b, sc.sine)));
        const double newB = extendedToDouble(extendedAdd(extendedMul(a, sc.sine), extendedMul(b, sc.cosine)));
        // "Cut after the digits shown": the value lies within one unit away from zero.
        EXPECT_LE(std::fabs(newA - step.newA), step.cut);
        // The table cuts its digits toward zero, so the computed value may be larger in size than
        // the one shown but not smaller.
        EXPECT_GE(std::fabs(newA), std::fabs(step.newA));
        EXPECT_LE(std::fabs(newB - step.newB), step.cut);
        EXPECT_GE(std::fabs(newB), std::fabs(step.newB));
        // rotatePair overwrites its arguments, and the row is const, so it works on copies.
        std::int16_t pa = step.a, pb = step.b;
        rotatePair(pa, pb, turn);
        EXPECT_EQ(pa, step.settledA);
        EXPECT_EQ(pb, step.settledB);
        // The whole calculation with the later angles still at zero must stop at the same state,
        // because a turn by zero changes nothing.
        EXPECT_EQ(corners(box({0, 0, 0}, {10, 10, 10}, 0, "", degrees(step.ax, step.ay, step.az)))[1], step.after);
    }
    // The walk of the whole turn passes through the same states, each before
    // the centre is added.
    CornerSteps walk;
    // The optional second argument collects the corners after each stage. The recorded states do
    // not contain the centre, so they equal those of the cube at the origin, while the returned
    // corner does: (100 - 5, 200 - 1, 300 + 17).
    const auto moved = boxCorners(box({100, 200, 300}, {10, 10, 10}, 0, "", degrees(30, 45, 60)), &walk);
    EXPECT_EQ(walk.signedExtents[1], (Point{10, 10, 10}));
    EXPECT_EQ(walk.afterX[1], steps[0].after);
    EXPECT_EQ(walk.afterY[1], steps[1].after);
    EXPECT_EQ(walk.afterZ[1], steps[2].after);
    EXPECT_EQ(moved[1], (Point{95, 199, 317}));
}

struct EdgeCase {
    const char* name;
    BrushRecord brush;
    std::vector<std::pair<int, Point>> expected;  // corner number, corner
};

// The brush is taken by value, so the caller's stays unchanged. It serves angles that have to be
// given as exact stored bytes and not as a decimal number.
BrushRecord withAngleX(BrushRecord brush, Real6 angle) {
    brush.angleX = angle;
    return brush;
}

TEST(BoxCorner, EdgeCasesWithStatedResults) {
    // Ten turns come out about 5.3e-5 radians short, which at 10000 units moves a coordinate by
    // 0.53, enough to reach 10001 and 9999. In the wrapping row the turned value is about 42426,
    // and 42426 - 65536 = -23110. Negating -32768 gives 32768, which does not fit 16 bits and
    // wraps back to -32768, so all the corners listed there coincide.
    const EdgeCase cases[] = {
        {"ten full turns fall short",
         box({0, 0, 0}, {10000, 10000, 0}, 0, "", degrees(0, 0, 3600)),
         {{2, {10001, 9999, 0}}, {1, {-9999, 10001, 0}}}},
        {"settled through Real6: 4.5 + 4.9e-14 becomes 4",
         withAngleX(box({0, 0, 0}, {5, 5, 5}), real6Bytes(0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F)),
         {{1, {-5, 4, 5}},
          {2, {5, 4, 5}},
          {3, {5, 5, -4}},
          {4, {-5, 5, -4}},
          {5, {-5, -5, 4}},
          {6, {5, -5, 4}},
          {7, {5, -4, -5}},
          {8, {-5, -4, -5}}}},
        {"a rotated value wraps modulo 65536",
         box({0, 0, 0}, {30000, 30000, 0}, 0, "", degrees(0, 0, 45)),
         {{2, {0, -23110, 0}}, {1, {23110, 0, 0}}}},
        {"the translation wraps", box({32767, 0, 0}, {1, 1, 1}), {{1, {32766, 1, 1}}, {2, {-32768, 1, 1}}}},
        {"-32768 negated stays -32768",
         box({0, 0, 0}, {-32768, -32768, -32768}),
         {{1, {-32768, -32768, -32768}}, {2, {-32768, -32768, -32768}}, {8, {-32768, -32768, -32768}}}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> got = corners(c.brush);
        for (const auto& [number, point] : c.expected) {
            // Corner numbers count from 1, so the index is one less.
            SCOPED_TRACE(number);
            EXPECT_EQ(got[number - 1], point);
        }
    }
}

TEST(BoxCorner, SettlingGoesThroughRealSixNotStraightToTheInteger) {
    // The same angle as in the second edge case above, here taken apart to show where its 4 comes
    // from.
    const Real6 radians = degToRad(real6Bytes(0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F));
    EXPECT_EQ(hex(radians), "7D 56 7E 02 C0 43");
    const SineCosine turn = sineCosine(real6ToExtended(radians));
    const Extended five = extendedFromInt16(5);
    // This is the new Y of a corner whose Y and Z are both 5. It lies above 4.5 by less than Real6
    // can hold, so the detour through Real6 loses the excess and leaves an exact tie.
    const Extended newY = extendedSub(extendedMul(five, turn.cosine), extendedMul(five, turn.sine));
    EXPECT_GT(extendedToDouble(newY), 4.5);   // the extended value is above the tie
    EXPECT_EQ(roundToInt16Wrapped(newY), 5);  // rounded directly it would be 5
    EXPECT_EQ(settle(newY), 4);               // through Real6 it is exactly 4.5
}

// A negative half-extent swaps the corners in pairs along its axis. With X at -40, corner 1 takes
// -(-40) = 40 and starts where corner 2 of the positive box starts. From there both go through the
// same rotations, so they agree at any angle, rounding included.
TEST(BoxCorner, NegativeHalfExtentsPermuteTheCorners) {
    struct Mirror {
        const char* axis;
        test::Xyz half;
        int order[8];
    };
    const Mirror mirrors[] = {
        {"X", {-40, 24, 8}, {2, 1, 4, 3, 6, 5, 8, 7}},
        {"Y", {40, -24, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"Z", {40, 24, -8}, {4, 3, 2, 1, 8, 7, 6, 5}},
    };
    const double angles[][3] = {{0, 0, 0}, {30, 45, 60}, {17.5, -200, 1000}, {90, 0, 45}};
    for (const Mirror& m : mirrors) {
        for (const auto& a : angles) {
            SCOPED_TRACE(testing::Message() << m.axis << " at " << a[0] << " " << a[1] << " " << a[2]);
            // std::abs works on int and returns one, so the result is brought back to 16 bits.
            const test::Xyz positive{static_cast<std::int16_t>(std::abs(m.half.x)),
                                     static_cast<std::int16_t>(std::abs(m.half.y)),
                                     static_cast<std::int16_t>(std::abs(m.half.z))};
            const std::vector<Point> mirrored = corners(box({7, -3, 11}, m.half, 0, "", degrees(a[0], a[1], a[2])));
            const std::vector<Point> plain = corners(box({7, -3, 11}, positive, 0, "", degrees(a[0], a[1], a[2])));
            // order holds corner numbers, not indexes: entry k names the corner of the plain box
            // that corner k + 1 of the mirrored one must equal.
            for (int k = 0; k < 8; ++k) EXPECT_EQ(mirrored[k], plain[m.order[k] - 1]) << "corner " << k + 1;
        }
    }
}

// Every multiple of 90 degrees from -720 to 720 about each axis is an exact
// quarter turn for every coordinate, though its sine and cosine are not 0 or 1.
TEST(BoxCorner, QuarterTurnsAreExactForAllCoordinates) {
    // The turns are slightly short, but not by enough to matter: at 720 degrees the error is about
    // 1.06e-5 radians, and times 32767 that is 0.35, less than the half unit that would round to a
    // neighbour.
    for (int degrees = -720; degrees <= 720; degrees += 90) {
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // modulo. For -270 degrees, -3 % 4 = -3 becomes 1, a single quarter turn forward.
        const int quarter = ((degrees / 90) % 4 + 4) % 4;
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees about axis " << axis + 1);
            int failures = 0;
            // The counter has 32 bits so that it can pass 32767 and end the loop. -32768 is left
            // out because its negation does not fit 16 bits. After five failures the axis is given
            // up, which keeps the output readable.
            for (std::int32_t a = -32767; a <= 32767 && failures < 5; a += 1) {
                // A second coordinate that runs over the whole range as well.
                const auto b = static_cast<std::int16_t>(((a + 32767) * 7919) % 65535 - 32767);
                // 7919 has no divisor in common with 65535, so b takes each value from -32767 to
                // 32767 once. The largest product, 65534 * 7919 = 518963746, still fits 32 bits.
                const auto h = static_cast<std::int16_t>(a);
                BrushRecord brush = box({0, 0, 0}, {h, b, static_cast<std::int16_t>(-h)});
                (axis == 0 ? brush.angleX : axis == 1 ? brush.angleY : brush.angleZ) = real6(degrees);
                const Point got = boxCorners(brush)[1];  // corner 2: (+X, +Y, +Z)
                const Point start{h, b, static_cast<std::int16_t>(-h)};
                // The pair turned: about X (Y, Z), about Y (X, Z), about Z (X, Y).
                std::int16_t pa = axis == 0 ? start.y : start.x;
                std::int16_t pb = axis == 2 ? start.y : start.z;
                for (int q = 0; q < quarter; ++q) {
                    // A quarter turn takes (a, b) to (-b, a). The new first value is held aside
                    // because pa is still needed for pb.
                    const std::int16_t na = static_cast<std::int16_t>(-pb);
                    pb = pa;
                    pa = na;
                }
                // Only the turned pair is put back; the coordinate on the axis itself must come
                // out unchanged.
                Point expected = start;
                if (axis == 0) {
                    expected.y = pa;
                    expected.z = pb;
                }
                if (axis == 1) {
                    expected.x = pa;
                    expected.z = pb;
                }
                if (axis == 2) {
                    expected.x = pa;
                    expected.y = pb;
                }
                if (got != expected) {
                    ++failures;
                    ADD_FAILURE() << "half-extents " << h << " " << b << ": got " << got.x << " " << got.y << " "
                                  << got.z;
                }
            }
        }
    }
}

TEST(BoxCorner, RadianValuesOf2To64AndMoreEndWithError207) {
    // 2^69 degrees is about 2^63.2 radians: still computed. 2^70 degrees is
    // about 2^64.2 radians: too large to reduce.
    const Real6 computed = real6Bytes(0xC6, 0, 0, 0, 0, 0);
    // The first byte is the exponent, so 0xC7 is one power of two above the 0xC6 that still works.
    // The sign is the top bit of the last byte, and the largest value has every bit set but that
    // one.
    const Real6 tooLarge = real6Bytes(0xC7, 0, 0, 0, 0, 0);
    const Real6 negativeTooLarge = real6Bytes(0xC7, 0, 0, 0, 0, 0x80);
    const Real6 largest = real6Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
    // The value just under the limit must pass; without this check a limit set too low would go
    // unnoticed.
    EXPECT_NO_THROW(corners(withAngleX(box({0, 0, 0}, {100, 100, 100}), computed)));
    for (const Real6& angle : {tooLarge, negativeTooLarge, largest}) {
        SCOPED_TRACE(hex(angle));
        for (int axis = 0; axis < 3; ++axis) {
            BrushRecord brush = box({0, 0, 0}, {100, 100, 100});
            (axis == 0 ? brush.angleX : axis == 1 ? brush.angleY : brush.angleZ) = angle;
            try {
                corners(brush);
                // Reached only when corners returned normally. Each axis is tried on its own,
                // since each angle is converted and reduced separately.
                ADD_FAILURE() << "no fatal error about axis " << axis + 1;
            } catch (const FatalError& error) {
                EXPECT_EQ(error.number, 207);
                EXPECT_EQ(error.site, Site::TrigRange);
            }
        }
    }
}

// boxCorners against the corner reference (MPFR at 64 bits, its own
// decoding of the stored bytes), on the generator's random brushes: the
// ends of the 16-bit range, quarter turns and angles of every size.
TEST(BoxCorner, MatchesTheMpfrCornerReference) {
    // The seed is fixed, so every run sees the same brushes and a reported brush number can be
    // found again.
    test::Random rng(23);
    reference::Reference plain;
    for (int i = 0; i < 30000; ++i) {
        const BrushRecord brush = test::randomBrush(rng, 1, test::Reach::Far);
        const std::array<Point, 8> got = boxCorners(brush);
        // The reference starts from the encoded bytes and not from the BrushRecord, so it shares
        // no decoded value with boxCorners.
        const std::optional<std::array<Point, 8>> want = plain.corners(reference::rawBrush(encodeBrush(brush)));
        // This stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(want.has_value()) << "brush " << i;
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(got[k], (*want)[k])
                << "brush " << i << " corner " << k + 1 << ": (" << got[k].x << ", " << got[k].y << ", " << got[k].z
                << ") vs (" << (*want)[k].x << ", " << (*want)[k].y << ", " << (*want)[k].z << ")";
        }
    }
}
}  // namespace
}  // namespace tamro
