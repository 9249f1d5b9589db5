// The sine and cosine: the constants of the quick fixed-point attempt
// against MPFR, the quick values against MPFR alone wherever the quick
// attempt answers, and sineCosine at the ends of the range (where only MPFR
// answers) against an MPFR oracle with conversions of its own, 207 included.
#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "base/fatal.h"
#include "numeric/hex_text.h"
#include "numeric/mpfr_number.h"
#include "numeric/real6.h"
#include "numeric/sine_cosine.h"
#include "numeric/sine_cosine_quick.h"
#include "numeric/sine_cosine_tables.h"

namespace tamro {
namespace {

// The leading significand bit, worth 1 in an Extended: alone with exponent ExtendedBias it makes
// 1.0.
constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

using test::hex;

// An MPFR number of ample precision for checking constants.
using Exact = MpfrNumber<400>;

// held = held * 2^64 + word, exactly.
void pushWord(mpfr_ptr held, std::uint64_t word) {
    // A 64-bit variable takes any word without rounding, and this macro's storage is automatic, so
    // no mpfr_clear is needed. The shift and the sum stay exact as long as `held` has room: four
    // words need 256 of the 400 bits of an Exact.
    MPFR_DECL_INIT(w, 64);
    mpfr_set_uj(w, word, MPFR_RNDN);
    mpfr_mul_2ui(held, held, 64, MPFR_RNDN);
    mpfr_add(held, held, w, MPFR_RNDN);
}

// |fixed * 2^-scale - value| in units of 2^-scale, as a double (for bounds only).
double unitsOff(const std::array<std::uint64_t, 4>& words, mpfr_ptr value, long scale) {
    Exact held, diff;
    mpfr_set_ui(held.get(), 0, MPFR_RNDN);
    // Words are stored lowest first, so they are pushed from the last index down. The condition
    // decrements before the body runs, which lets an unsigned index end cleanly after 0.
    for (std::size_t i = words.size(); i-- > 0;) pushWord(held.get(), words[i]);
    mpfr_mul_2si(diff.get(), value, scale, MPFR_RNDN);
    mpfr_sub(diff.get(), held.get(), diff.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    return mpfr_get_d(diff.get(), MPFR_RNDN);
}

// A Fixed counts units of 2^-127 across hi and lo, so 1.0 is hi = 2^63 with lo = 0.
double unitsOff(const fixed::Fixed& f, mpfr_ptr value) { return unitsOff({f.lo, f.hi, 0, 0}, value, 127); }

// A distance of at most half a unit means each table entry is the nearest representable value to
// the sine or cosine of j / StepsPerRadian.
TEST(QuickSineCosineConstants, StepsAreWithinHalfAUnit) {
    for (std::size_t j = 0; j < fixed::Steps.size(); ++j) {
        Exact a, s, c;
        mpfr_set_ui(a.get(), static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.get(), a.get(), fixed::StepsPerRadian, MPFR_RNDN);
        mpfr_sin_cos(s.get(), c.get(), a.get(), MPFR_RNDN);
        EXPECT_LE(unitsOff(fixed::Steps[j].sine, s.get()), 0.5) << "sin " << j << " steps";
        EXPECT_LE(unitsOff(fixed::Steps[j].cosine, c.get()), 0.5) << "cos " << j << " steps";
    }
}

// Pi/2 exceeds 1, so at scale 192 it needs 193 bits and spills into a fourth word. 2/pi is below 1
// and fits one word at scale 64. Its looser bound of one unit accepts a truncated constant as well
// as a rounded one.
TEST(QuickSineCosineConstants, HalfPiAndTwoOverPi) {
    Exact pi, half, twoOver;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_div_2ui(half.get(), pi.get(), 1, MPFR_RNDN);
    EXPECT_LE(unitsOff(fixed::HalfPi192, half.get(), 192), 0.5);
    mpfr_ui_div(twoOver.get(), 2, pi.get(), MPFR_RNDN);
    EXPECT_LT(unitsOff({fixed::TwoOverPi64, 0, 0, 0}, twoOver.get(), 64), 1.0);
}

// The comparison is bit for bit, not within a bound: for n = 3 the entry must be exactly
// floor(2^127 / 6). For n of 0 and 1 the division loop does not run and the entry is 2^127 itself.
TEST(QuickSineCosineConstants, InverseFactorialsAreRoundedDown) {
    for (std::size_t n = 0; n < fixed::InverseFactorial.size(); ++n) {
        Exact f, scaled, held;
        mpfr_set_ui(f.get(), 1, MPFR_RNDN);
        for (unsigned long i = 2; i <= n; ++i) mpfr_div_ui(f.get(), f.get(), i, MPFR_RNDN);
        mpfr_mul_2ui(scaled.get(), f.get(), 127, MPFR_RNDN);
        mpfr_floor(scaled.get(), scaled.get());
        mpfr_set_uj(held.get(), fixed::InverseFactorial[n].hi, MPFR_RNDN);
        pushWord(held.get(), fixed::InverseFactorial[n].lo);
        EXPECT_TRUE(mpfr_equal_p(held.get(), scaled.get())) << "1/" << n << "!";
    }
}

TEST(QuickSineCosineConstants, ProductIsTruncatedByLessThanSixUnits) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Both factors at most 1.
        const fixed::Fixed a{rng() >> 1, rng()}, b{rng() >> (1 + rng() % 60), rng()};
        const fixed::Fixed p = a * b;
        Exact x, y, exact;
        mpfr_set_uj(x.get(), a.hi, MPFR_RNDN);
        pushWord(x.get(), a.lo);
        mpfr_set_uj(y.get(), b.hi, MPFR_RNDN);
        pushWord(y.get(), b.lo);
        mpfr_mul(exact.get(), x.get(), y.get(), MPFR_RNDN);
        // x and y are integers of at most 127 bits, each 2^127 times its factor. Their product
        // fits in 400 bits without rounding, and dividing by 2^254 gives the true value to measure
        // against.
        mpfr_div_2ui(exact.get(), exact.get(), 254, MPFR_RNDN);  // as a value
        ASSERT_LT(unitsOff(p, exact.get()), 6.0);
        // Never above the product: truncated, not rounded.
        Exact held;
        mpfr_set_uj(held.get(), p.hi, MPFR_RNDN);
        pushWord(held.get(), p.lo);
        mpfr_div_2ui(held.get(), held.get(), 127, MPFR_RNDN);
        ASSERT_LE(mpfr_cmp(held.get(), exact.get()), 0);
    }
}

// Whether the quick attempt answered, and what both paths give.
struct Tally {
    long quick = 0;
    long inQuickRange = 0;
};

// True for magnitudes from 2^-24 up to but not including 2^32. It only feeds the tally; whether
// the quick attempt answers is its own decision. Zero has exponent field 0 and falls far below the
// range.
bool inQuickRange(const Extended& x) {
    const int e = int{x.exponent} - ExtendedBias;
    return e >= -24 && e < 32;
}

// The quick attempt may decline, and then only sineCosine is compared. The ASSERT macros return
// from this function alone, so callers must test HasFatalFailure to stop their own loops.
void expectSameAsMpfr(const Extended& x, Tally& tally) {
    const SineCosine reference = sineCosineMpfr(x);
    SineCosine quick;
    if (inQuickRange(x)) ++tally.inQuickRange;
    if (sineCosineQuick(x, quick)) {
        ++tally.quick;
        ASSERT_EQ(quick, reference) << "x " << hex(x) << ": sin " << hex(quick.sine) << " vs " << hex(reference.sine)
                                    << ", cos " << hex(quick.cosine) << " vs " << hex(reference.cosine);
    }
    ASSERT_EQ(sineCosine(x), reference) << hex(x);
}

// Radian values as the converter holds them: six-byte reals, widened.
Extended real6Radians(std::uint64_t bits, int exponentByte) {
    // Only the low 40 bits of `bits` are used. Bit 39 lands in the top of the last byte and
    // becomes the sign, so random words give both signs. An exponent byte of 129 means a magnitude
    // from 1 up to 2.
    Real6 radians;
    radians.bytes[0] = static_cast<std::uint8_t>(exponentByte);
    for (int i = 0; i < 5; ++i) radians.bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return real6ToExtended(radians);
}

TEST(QuickSineCosine, MatchesMpfrOnConverterRadians) {
    std::mt19937_64 rng(11);
    Tally tally;
    const long cases = 200000;
    for (long i = 0; i < cases; ++i) {
        // 2^-27 to 2^35 radians: past both ends of the quick range.
        const int exponentByte = 129 - 27 + static_cast<int>(rng() % 62);
        expectSameAsMpfr(real6Radians(rng(), exponentByte), tally);
        if (HasFatalFailure()) return;
    }
    // Of the 62 exponents drawn, 56 lie in the quick range, so about 180,000 of the 200,000 values
    // count towards the nine-tenths bound below.
    std::printf("quick path decided %ld of %ld values, %ld of them in its range\n", tally.quick, cases,
                tally.inQuickRange);
    // The quick path is meant to decide nearly every angle of an ordinary level.
    EXPECT_GT(tally.quick, tally.inQuickRange * 9 / 10);
}

TEST(QuickSineCosine, MatchesMpfrNearQuarterTurnsAndSteps) {
    std::mt19937_64 rng(13);
    Tally tally;
    Exact pi;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    const int cases = 100000;
    for (int i = 0; i < cases; ++i) {
        // Near k pi/2 (worst cancellation) or near j/512 off the next quarter
        // turn (the ends of a table step), rounded to 40 bits as radians are.
        Exact v;
        MPFR_DECL_INIT(near, 40);
        // Even rounds take a small multiple, odd rounds one below 2^31. The largest product is
        // about 2^31 * 1.571, still under 2^32, so large multiples also stay within the quick
        // range.
        const unsigned long k = (i % 2 == 0) ? static_cast<unsigned long>(rng() % 2000) : rng() % (1ul << 31);
        mpfr_mul_ui(v.get(), pi.get(), k, MPFR_RNDN);
        mpfr_div_2ui(v.get(), v.get(), 1, MPFR_RNDN);
        if (i % 3 == 0) {
            Exact step;
            mpfr_set_si(step.get(), static_cast<long>(rng() % 103) - 51, MPFR_RNDN);
            mpfr_div_ui(step.get(), step.get(), 2 * fixed::StepsPerRadian, MPFR_RNDN);
            mpfr_add(v.get(), v.get(), step.get(), MPFR_RNDN);
        }
        mpfr_set(near, v.get(), MPFR_RNDN);
        // With k = 0 and no step added the value is zero, which has no exponent for the conversion
        // below to read.
        if (mpfr_zero_p(near)) continue;
        // One move up and then zero to four moves down leave `near` between one 40-bit neighbour
        // above the rounded point and three below it.
        mpfr_nextabove(near);
        for (int steps = static_cast<int>(rng() % 5); steps > 0; --steps) mpfr_nextbelow(near);
        // As an extended value: m * 2^(e - 64) with 40 significant bits in m.
        const mpfr_exp_t e = mpfr_get_exp(near);
        MPFR_DECL_INIT(scaled, 64);
        // Scaling by 64 - e brings the magnitude to at least 2^63 and below 2^64, so it reads out
        // as a normal significand. MPFR's fraction starts at 1/2 where Extended's starts at 1,
        // hence e - 1 below: 1.0 has e = 1 and gets exponent ExtendedBias.
        mpfr_mul_2si(scaled, near, 64 - e, MPFR_RNDN);
        mpfr_abs(scaled, scaled, MPFR_RNDN);
        const Extended x{mpfr_sgn(near) < 0, static_cast<std::uint16_t>(e - 1 + ExtendedBias),
                         static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN))};
        expectSameAsMpfr(x, tally);
        if (HasFatalFailure()) return;
    }
    std::printf("quick path decided %ld of %d values near quarter turns and steps\n", tally.quick, cases);
}

TEST(QuickSineCosine, MatchesMpfrOnFullSignificands) {
    std::mt19937_64 rng(17);
    Tally tally;
    for (int i = 0; i < 100000; ++i) {
        // Exponents run from -30 to 35, past both ends of the quick range. Setting TopBit keeps
        // the significand normal while the other 63 bits stay random, unlike the 40-bit values of
        // the tests above.
        const Extended x{(rng() & 1) != 0, static_cast<std::uint16_t>(ExtendedBias - 30 + rng() % 66), rng() | TopBit};
        expectSameAsMpfr(x, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.quick, tally.inQuickRange * 9 / 10);
}

// The test's own MPFR path: its own conversions in and out, 64 bits, nearest.
SineCosine oracle(const Extended& x) {
    MPFR_DECL_INIT(v, 64);
    MPFR_DECL_INIT(s, 64);
    MPFR_DECL_INIT(c, 64);
    mpfr_set_uj(v, x.significand, MPFR_RNDN);
    // The significand is read as an integer, so the extra 63 undoes its scale: 1.0 is 2^63 *
    // 2^-63.
    mpfr_mul_2si(v, v, long{x.exponent} - ExtendedBias - 63, MPFR_RNDN);
    if (x.negative) mpfr_neg(v, v, MPFR_RNDN);
    mpfr_sin_cos(s, c, v, MPFR_RNDN);
    // Overwrites its argument, so the exponent and sign are read first. The argument must not be
    // zero, since MPFR defines no exponent for it; zero input has a test of its own.
    const auto back = [](mpfr_ptr y) {
        const long e = mpfr_get_exp(y);  // |y| = f * 2^e, 1/2 <= f < 1
        const bool negative = mpfr_sgn(y) < 0;
        mpfr_abs(y, y, MPFR_RNDN);
        mpfr_mul_2si(y, y, 64 - e, MPFR_RNDN);
        return Extended{negative, static_cast<std::uint16_t>(e - 1 + ExtendedBias),
                        static_cast<std::uint64_t>(mpfr_get_uj(y, MPFR_RNDN))};
    };
    return SineCosine{back(s), back(c)};
}

Extended power(bool negative, int exponent, std::uint64_t significand = TopBit) {
    return Extended{negative, static_cast<std::uint16_t>(ExtendedBias + exponent), significand};
}

TEST(SineCosine, EndsOfTheRangeAgreeWithAnMpfrOracle) {
    const std::uint64_t allOnes = ~std::uint64_t{0};
    const std::uint64_t forty = 0xFFFFFFFFFF000000u;  // the most a six-byte real holds
    struct Case {
        const char* label;
        Extended x;
    };
    // The rows sit on both sides of 2^-24 and 2^32, where the quick range begins and ends, and
    // stop at the largest value below 2^64. The row near 2^40 * pi/2 is close to a whole number of
    // turns, so its sine is tiny and needs many more bits of pi than 64.
    const Case cases[] = {
        {"2^-128, the smallest radian value", power(false, -128)},
        {"smallest normal", Extended{false, 1, TopBit}},
        {"2^-25", power(true, -25, 0xC90FDAA22168C000u)},
        {"just below 2^-24", power(false, -25, allOnes)},
        {"2^-24", power(false, -24)},
        {"just below 2^32", power(false, 31, allOnes)},
        {"just below 2^32, forty bits", power(true, 31, forty)},
        {"2^32", power(false, 32)},
        {"near 2^40 * pi/2", power(false, 40, 0xC90FDAA22168C235u)},
        {"2^63", power(true, 63)},
        {"just below 2^64", power(false, 63, allOnes)},
        {"just below 2^64, forty bits", power(true, 63, forty)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SineCosine want = oracle(c.x);
        EXPECT_EQ(sineCosine(c.x), want) << hex(c.x);
        EXPECT_EQ(sineCosineMpfr(c.x), want) << hex(c.x);
    }
}

// The sign of zero must pass through to the sine, while the cosine is +1 for both signs.
TEST(SineCosine, ZeroGivesItsOwnSignAndCosineOne) {
    for (const bool negative : {false, true}) {
        SCOPED_TRACE(negative ? "-0" : "+0");
        const Extended zero{negative, 0, 0};
        const SineCosine want{zero, Extended{false, ExtendedBias, TopBit}};
        EXPECT_EQ(sineCosine(zero), want);
        EXPECT_EQ(sineCosineMpfr(zero), want);
    }
}

TEST(SineCosine, MagnitudesOfTwoToTheSixtyFourAndMoreEndWithError207) {
    const Extended cases[] = {
        power(false, 64),
        power(true, 64),
        power(false, 64, TopBit | 1u),
        power(false, 127, 0xFFFFFFFFFF000000u),
        Extended{true, ExtendedMaxExponent - 1, ~std::uint64_t{0}},
    };
    for (const Extended& x : cases) {
        SCOPED_TRACE(hex(x));
        SineCosine ignored;
        // Out of range, the quick attempt must report false and not raise the error itself. The
        // error is expected from the two functions below, which are run through one pointer so
        // both meet the same checks.
        EXPECT_FALSE(sineCosineQuick(x, ignored));
        for (SineCosine (*function)(const Extended&) : {&sineCosine, &sineCosineMpfr}) {
            try {
                function(x);
                ADD_FAILURE() << "no fatal error";
            } catch (const FatalError& error) {
                EXPECT_EQ(error.number, errnum::TrigRange);
                EXPECT_EQ(error.site, Site::TrigRange);
            }
        }
    }
}

}  // namespace
}  // namespace tamro
