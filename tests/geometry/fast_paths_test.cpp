// The quick paths of the geometry against the plain ones they stand for:
// the constants of the fixed-point sine and cosine against MPFR, the quick
// sine and cosine against MPFR alone, the 16-bit product against the general
// one, and brushCorners against a corner-by-corner computation.
#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "geometry/box_corner.h"
#include "geometry/extended_arith.h"
#include "geometry/extended_core.h"
#include "geometry/trig.h"
#include "geometry/trig_tables.h"
#include "level/real6.h"

namespace tamro {
namespace {

// The text is the sign, four hex digits of exponent, a colon and sixteen of significand, so an
// exponent field of 0x3FFF with just the top significand bit set reads +3FFF:8000000000000000.
// That is 22 characters and fits the buffer with room to spare.
std::string hex(const Extended& x) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%04" PRIX16 ":%016" PRIX64, x.negative ? '-' : '+', x.exponent,
                  x.significand);
    return text;
}

// An MPFR number of ample precision for checking constants.
class Exact {
public:
    // 400 bits hold the 256 bits of four words and the 254-bit products below without rounding,
    // and leave the error of a division or a sine far under the units being measured.
    Exact() { mpfr_init2(v_, 400); }
    ~Exact() { mpfr_clear(v_); }
    // A copied mpfr_t would share its digits with the first one, and both destructors would clear
    // them.
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

// held = held * 2^64 + word, exactly.
void pushWord(mpfr_ptr held, std::uint64_t word) {
    // 64 bits take a whole word unrounded, and the callers' 400-bit numbers have room for the
    // words pushed into them; exactness rests on both.
    MPFR_DECL_INIT(w, 64);
    mpfr_set_uj(w, word, MPFR_RNDN);
    mpfr_mul_2ui(held, held, 64, MPFR_RNDN);
    mpfr_add(held, held, w, MPFR_RNDN);
}

// |fixed * 2^-scale - value| in units of 2^-scale, as a double (for bounds only).
double unitsOff(const std::array<std::uint64_t, 4>& words, mpfr_ptr value, long scale) {
    Exact held, diff;
    mpfr_set_ui(held.get(), 0, MPFR_RNDN);
    // The words lie least significant first, so the loop starts at the top one. The test i-- > 0
    // lets the unsigned index reach 0 and stop without wrapping.
    for (std::size_t i = words.size(); i-- > 0;) {
        pushWord(held.get(), words[i]);
    }
    // The value is scaled up rather than the words down, so the difference comes out directly in
    // units. For words {5, 0, 0, 0} and scale 64, a value of 5.25 * 2^-64 is 0.25 units off.
    mpfr_mul_2si(diff.get(), value, scale, MPFR_RNDN);
    mpfr_sub(diff.get(), held.get(), diff.get(), MPFR_RNDN);
    return mpfr_get_d(diff.get(), MPFR_RNDN) < 0 ? -mpfr_get_d(diff.get(), MPFR_RNDN)
                                                 : mpfr_get_d(diff.get(), MPFR_RNDN);
}

// A Fixed is 128 bits with 127 of them behind the point, so 1 is hi = 2^63, lo = 0, and the range
// ends just below 2.
double unitsOff(const detail::Fixed& f, mpfr_ptr value) { return unitsOff({f.lo, f.hi, 0, 0}, value, 127); }

// Half a unit of 2^-127 is the most a value rounded to nearest can be off, so a table entry with a
// wrong last bit fails here.
TEST(QuickSineCosineConstants, StepsAreWithinHalfAUnit) {
    for (std::size_t j = 0; j < detail::Steps.size(); ++j) {
        Exact a, s, c;
        mpfr_set_ui(a.get(), static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.get(), a.get(), detail::StepsPerRadian, MPFR_RNDN);
        mpfr_sin_cos(s.get(), c.get(), a.get(), MPFR_RNDN);
        EXPECT_LE(unitsOff(detail::Steps[j].sine, s.get()), 0.5) << "sin " << j << " steps";
        EXPECT_LE(unitsOff(detail::Steps[j].cosine, c.get()), 0.5) << "cos " << j << " steps";
    }
}

TEST(QuickSineCosineConstants, HalfPiAndTwoOverPi) {
    Exact pi, half, twoOver;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_div_2ui(half.get(), pi.get(), 1, MPFR_RNDN);
    // pi/2 is about 1.57. With 192 bits behind the point, the lower three words are its fraction
    // and the fourth holds the whole part, 1.
    EXPECT_LE(unitsOff(detail::HalfPi192, half.get(), 192), 0.5);
    mpfr_ui_div(twoOver.get(), 2, pi.get(), MPFR_RNDN);
    // 2/pi is about 0.64, so it fits one word with 64 bits behind the point. The bound of one unit
    // accepts a constant that was cut off as well as one rounded to nearest.
    const double off = unitsOff({detail::TwoOverPi64, 0, 0, 0}, twoOver.get(), 64);
    EXPECT_LT(off, 1.0);
}

TEST(QuickSineCosineConstants, InverseFactorialsAreRoundedDown) {
    for (std::size_t n = 0; n < detail::InverseFactorial.size(); ++n) {
        Exact f;
        mpfr_set_ui(f.get(), 1, MPFR_RNDN);
        // For n of 0 and 1 the loop does not run and f stays 1, which must be held as hi = 2^63,
        // lo = 0.
        for (unsigned long i = 2; i <= n; ++i) mpfr_div_ui(f.get(), f.get(), i, MPFR_RNDN);
        Exact scaled;
        mpfr_mul_2ui(scaled.get(), f.get(), 127, MPFR_RNDN);
        // The floor is taken after scaling, so the comparison below demands the exact rounded-down
        // integer and not merely a near one: 1/3! must be the whole part of 2^127 / 6.
        mpfr_floor(scaled.get(), scaled.get());
        Exact held;
        mpfr_set_uj(held.get(), detail::InverseFactorial[n].hi, MPFR_RNDN);
        pushWord(held.get(), detail::InverseFactorial[n].lo);
        EXPECT_TRUE(mpfr_equal_p(held.get(), scaled.get())) << "1/" << n << "!";
    }
}

// The error is measured as a distance in either direction, in units of 2^-127. The second factor's
// high word is shifted by 1 to 60 bits, so small factors are tried along with those near 1.
TEST(QuickSineCosineConstants, ProductIsTruncatedByLessThanThreeUnits) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Both factors at most 1.
        const detail::Fixed a{rng() >> 1, rng()}, b{rng() >> (1 + rng() % 60), rng()};
        const detail::Fixed p = a * b;
        Exact x, y, exact;
        mpfr_set_uj(x.get(), a.hi, MPFR_RNDN);
        pushWord(x.get(), a.lo);
        mpfr_set_uj(y.get(), b.hi, MPFR_RNDN);
        pushWord(y.get(), b.lo);
        mpfr_mul(exact.get(), x.get(), y.get(), MPFR_RNDN);
        // Each factor was read as an integer 2^127 times its value, so their product is 2^254
        // times too large.
        mpfr_div_2ui(exact.get(), exact.get(), 254, MPFR_RNDN);  // as a value
        ASSERT_LT(unitsOff(p, exact.get()), 3.0);
    }
}

// Radian values as the converter makes them: degToRad of a Real6 angle.
Extended radiansOf(std::uint64_t bits, int degreesExponent) {
    Real6 angle;
    // An exponent byte of 129 stands for 2^0, so the angle's magnitude lies from 2^degreesExponent
    // up to twice that: exponent 0 with bits 0 is 1 degree.
    angle.bytes[0] = static_cast<std::uint8_t>(129 + degreesExponent);
    // The top bit of the last byte is the sign, so random bits give negative angles too.
    for (int i = 0; i < 5; ++i) angle.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return real6ToExtended(degToRad(angle));
}

// Declining is no failure here: a quick answer must equal the reference and is counted in quick,
// while a declined value just leaves the count as it was.
void expectSameAsMpfr(const Extended& x, long& quick) {
    SineCosine fast;
    if (sineCosineQuick(x, fast)) {
        ++quick;
        const SineCosine reference = sineCosineReference(x);
        // A failed ASSERT leaves this helper but not the test that called it, which is why the
        // callers look at HasFatalFailure after each value.
        ASSERT_EQ(fast, reference) << "x " << hex(x) << ": sin " << hex(fast.sine) << " vs "
                                   << hex(reference.sine) << ", cos " << hex(fast.cosine) << " vs "
                                   << hex(reference.cosine);
    }
    // This runs whether or not the quick path answered, so the values it declines are compared
    // through sineCosine as well.
    ASSERT_EQ(sineCosine(x), sineCosineReference(x)) << hex(x);
}

TEST(QuickSineCosine, MatchesMpfrOnConverterRadians) {
    std::mt19937_64 rng(11);
    long quick = 0;
    const long cases = 200000;
    for (long i = 0; i < cases; ++i) {
        const int exponent = static_cast<int>(rng() % 40) - 20;  // 2^-20 to 2^20 degrees
        expectSameAsMpfr(radiansOf(rng(), exponent), quick);
        if (HasFatalFailure()) return;
    }
    // The quick path is meant to decide nearly every angle of an ordinary level.
    EXPECT_GT(quick, cases * 9 / 10);
}

TEST(QuickSineCosine, MatchesMpfrNearQuarterTurnsAndSteps) {
    std::mt19937_64 rng(13);
    long quick = 0;
    Exact pi;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    for (int i = 0; i < 100000; ++i) {
        // Near k pi/2 (worst cancellation) or near j/64 + the next quarter
        // turn (the ends of a table step), rounded to 40 bits as radians are.
        Exact v;
        MPFR_DECL_INIT(near, 40);
        // Even rounds stay within 2000 quarter turns; odd ones go up to 2^31 of them, where far
        // more leading bits cancel when the turns are taken off.
        const unsigned long k = (i % 2 == 0) ? static_cast<unsigned long>(rng() % 2000) : rng() % (1ul << 31);
        mpfr_mul_ui(v.get(), pi.get(), k, MPFR_RNDN);
        mpfr_div_2ui(v.get(), v.get(), 1, MPFR_RNDN);
        // A third of the rounds move by -51 to 51 half steps of the table. An even number lands on
        // a step, an odd one midway between two: 3 is one and a half steps on.
        if (i % 3 == 0) {
            Exact step;
            mpfr_set_si(step.get(), static_cast<long>(rng() % 103) - 51, MPFR_RNDN);
            mpfr_div_ui(step.get(), step.get(), 2 * detail::StepsPerRadian, MPFR_RNDN);
            mpfr_add(v.get(), v.get(), step.get(), MPFR_RNDN);
        }
        mpfr_set(near, v.get(), MPFR_RNDN);
        // k = 0 without a shift gives zero, which has no exponent to take below, and whose
        // neighbours are the tiniest numbers MPFR can hold.
        if (mpfr_zero_p(near)) continue;
        // One step up and then none to four down covers the values from one above the rounded
        // number to three below it, the number itself included.
        mpfr_nextabove(near);
        for (int steps = static_cast<int>(rng() % 5); steps > 0; --steps) mpfr_nextbelow(near);
        // As an extended value: m * 2^(e - 64) with 40 significant bits in m.
        const mpfr_exp_t e = mpfr_get_exp(near);
        MPFR_DECL_INIT(scaled, 64);
        // MPFR keeps its fraction in [1/2, 1), so this product lies in [2^63, 2^64): a whole
        // number with its top bit set. The extended significand counts from 1, hence the e - 1
        // below. For 1, e is 1, the significand 2^63 and the exponent ExtendedBias.
        mpfr_mul_2si(scaled, near, 64 - e, MPFR_RNDN);
        // The sign goes into its own field, so the significand is read from the magnitude.
        mpfr_abs(scaled, scaled, MPFR_RNDN);
        const Extended x{mpfr_sgn(near) < 0, static_cast<std::uint16_t>(e - 1 + ExtendedBias),
                         static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN))};
        expectSameAsMpfr(x, quick);
        if (HasFatalFailure()) return;
    }
    // The share is printed and not checked, as these inputs are picked to be hard to decide.
    std::printf("quick path decided %ld of 100000 values near quarter turns and steps\n", quick);
}

TEST(QuickSineCosine, MatchesMpfrOnFullSignificands) {
    std::mt19937_64 rng(17);
    long quick = 0;
    for (int i = 0; i < 100000; ++i) {
        // Exponents run from -30 to 35, and the forced top bit keeps the number normal. All 64
        // bits are random here, where the radians above have 40.
        const Extended x{(rng() & 1) != 0, static_cast<std::uint16_t>(ExtendedBias - 30 + rng() % 66),
                         rng() | (std::uint64_t{1} << 63)};
        expectSameAsMpfr(x, quick);
        if (HasFatalFailure()) return;
    }
}

TEST(Int16Product, MatchesGeneralProductForEverySixteenBitValue) {
    std::mt19937_64 rng(19);
    constexpr std::uint64_t Top = std::uint64_t{1} << 63;
    // The eight listed values are the edge cases; the last four start as zero and are filled with
    // random normal numbers below.
    std::array<Extended, 12> factors{
        Extended{false, ExtendedBias, Top},                   // 1
        Extended{true, ExtendedBias - 1, Top},                // -1/2
        Extended{false, ExtendedBias - 1, ~std::uint64_t{0}}, // just below 1
        Extended{true, 0, 0},                                 // -0
        Extended{false, 0, 0x0000000000012345u},              // a denormal
        Extended{false, 1, Top | 0x5555u},                    // the smallest exponent
        Extended{false, ExtendedMaxExponent - 1, ~std::uint64_t{0}},  // overflows
        Extended{false, ExtendedMaxExponent, Top},            // infinity
    };
    for (std::size_t i = 8; i < factors.size(); ++i) {
        factors[i] = Extended{(rng() & 1) != 0, static_cast<std::uint16_t>(ExtendedBias - 40 + rng() % 41),
                              rng() | Top};
    }
    for (const Extended& f : factors) {
        // The counter is wider than 16 bits because an int16_t could not pass 32767 to end the
        // loop. Zero times infinity is among the products, and the quick form must give what the
        // general one gives.
        for (std::int32_t a = -32768; a <= 32767; ++a) {
            const auto a16 = static_cast<std::int16_t>(a);
            const Extended general = extendedMul(extendedFromInt16(a16), f);
            const Extended quick = detail::extendedMulInt16(a16, f);
            ASSERT_EQ(quick, general) << a << " x " << hex(f);
        }
    }
    for (int i = 0; i < 2000000; ++i) {
        const Extended f{(rng() & 1) != 0, static_cast<std::uint16_t>(ExtendedBias - 64 + rng() % 65),
                         rng() | Top};
        const auto a16 = static_cast<std::int16_t>(rng());
        ASSERT_EQ(detail::extendedMulInt16(a16, f), extendedMul(extendedFromInt16(a16), f))
            << a16 << " x " << hex(f);
    }
}

// The corners the plain way: all eight, one after the other, with the
// general operations, settle and MPFR's sine and cosine.
std::array<Point, 8> plainCorners(const BrushRecord& brush) {
    // Negation works modulo 2^16, so -32768 stays -32768, and a box with that half-extent has the
    // same coordinate on both sides.
    const auto negate = [](std::int16_t v) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(v)));
    };
    // The sum wraps the same way: 32767 + 1 is -32768.
    const auto add = [](std::int16_t a, std::int16_t b) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) +
                                                                    static_cast<std::uint16_t>(b)));
    };
    const auto turn = [](std::int16_t& a, std::int16_t& b, const SineCosine& sc) {
        const Extended wa = extendedFromInt16(a), wb = extendedFromInt16(b);
        // Both new values are computed from the old pair before either is stored; writing a first
        // would feed the turned value into nb. With sine 1 and cosine 0, (3, 4) becomes (-4, 3).
        const Extended na = extendedSub(extendedMul(wa, sc.cosine), extendedMul(wb, sc.sine));
        const Extended nb = extendedAdd(extendedMul(wa, sc.sine), extendedMul(wb, sc.cosine));
        a = settle(na);
        b = settle(nb);
    };
    const std::array<const Real6*, 3> angles{&brush.angleX, &brush.angleY, &brush.angleZ};
    std::array<SineCosine, 3> turns{};
    for (std::size_t i = 0; i < 3; ++i) turns[i] = sineCosineReference(real6ToExtended(degToRad(*angles[i])));
    std::array<Point, 8> corners{};
    for (std::size_t k = 0; k < 8; ++k) {
        const CornerSign& s = CornerSigns[k];
        Point p{s.x > 0 ? brush.halfExtentX : negate(brush.halfExtentX),
                s.y > 0 ? brush.halfExtentY : negate(brush.halfExtentY),
                s.z > 0 ? brush.halfExtentZ : negate(brush.halfExtentZ)};
        // The order X, Y, Z matters, since turns about different axes do not commute and each
        // starts from the 16-bit coordinates the one before settled on.
        turn(p.y, p.z, turns[0]);
        turn(p.x, p.z, turns[1]);
        turn(p.x, p.y, turns[2]);
        // The centre is added last, so the box turns about its own middle.
        corners[k] = Point{add(p.x, brush.centerX), add(p.y, brush.centerY), add(p.z, brush.centerZ)};
    }
    return corners;
}

TEST(BrushCorners, MatchPlainComputation) {
    std::mt19937_64 rng(23);
    // Half of the draws are the ends of the range, zero or a number from -32 to 31, which plain
    // random values would seldom hit.
    const auto value = [&rng]() -> std::int16_t {
        switch (rng() % 8) {
            case 0: return -32768;
            case 1: return 32767;
            case 2: return 0;
            case 3: return static_cast<std::int16_t>(static_cast<int>(rng() % 64) - 32);
            default: return static_cast<std::int16_t>(rng());
        }
    };
    const auto angle = [&rng]() {
        Real6 r;
        switch (rng() % 6) {
            case 0: return r;  // 0
            case 1: {           // a whole multiple of 45 degrees up to 720
                const int degrees = 45 * (static_cast<int>(rng() % 33) - 16);
                if (degrees == 0) return r;
                int power = 0;
                const unsigned magnitude = static_cast<unsigned>(degrees < 0 ? -degrees : degrees);
                while (magnitude >> (power + 1) != 0) ++power;
                // The leading 1 is implied, so it is taken off and the rest moved to the top of 39
                // bits. For 90, power is 6 and the fraction (90 - 64) << 33, giving 64 * (1 +
                // 26/64).
                const std::uint64_t fraction =
                    (std::uint64_t{magnitude} - (std::uint64_t{1} << power)) << (39 - power);
                r.bytes[0] = static_cast<std::uint8_t>(129 + power);
                for (int i = 0; i < 4; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
                r.bytes[5] = static_cast<std::uint8_t>((fraction >> 32) | (degrees < 0 ? 0x80u : 0u));
                return r;
            }
            default: {
                const std::uint64_t bits = rng();
                r.bytes[0] = static_cast<std::uint8_t>(129 - 30 + rng() % 70);  // 2^-30 to 2^39 degrees
                for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
                return r;
            }
        }
    };
    // One cache serves the whole run, so whatever it carries from one brush to the next is tested
    // too.
    TrigCache cache;
    for (int i = 0; i < 30000; ++i) {
        // Braced initializers are evaluated in the order written, so the fixed seed gives the same
        // brushes on each run.
        const BrushRecord brush{.centerX = value(), .centerY = value(), .centerZ = value(),
                                .halfExtentX = value(), .halfExtentY = value(), .halfExtentZ = value(),
                                .angleX = angle(), .angleY = angle(), .angleZ = angle()};
        const std::array<Point, 8> quick = brushCorners(brush, cache), plain = plainCorners(brush);
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(quick[k], plain[k]) << "brush " << i << " corner " << k + 1 << ": (" << quick[k].x
                                          << ", " << quick[k].y << ", " << quick[k].z << ") vs ("
                                          << plain[k].x << ", " << plain[k].y << ", " << plain[k].z << ")";
        }
    }
}

}  // namespace
}  // namespace tamro
