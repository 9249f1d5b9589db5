// Tests of the software extended arithmetic: a differential test of
// extendedMul, extendedAdd, extendedSub and roundToInt16Wrapped against two
// independent oracles (the host x87 through long double, and MPFR at 64-bit
// precision with the x87 exponent range and subnormals), then exact cases.
#include "numeric/extended.h"

#include <stdint.h>  // before mpfr.h, so that it declares mpfr_set_uj and mpfr_get_uj

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include "numeric/hex_text.h"

namespace tamro {
namespace {

// The x87 format stores the leading 1 of a normal number explicitly, in bit 63. So 1.0 is the
// biased exponent ExtendedBias with a significand of exactly TopBit, and one ulp of a normal
// number is bit 0, which weighs 2^-63 of the top bit.
constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;
// The top exponent value is reserved for infinities and NaNs, so the largest finite number uses
// the one below it, 0x7FFE.
constexpr std::uint16_t MaxFiniteExponent = ExtendedMaxExponent - 1;
constexpr Extended Infinity{false, ExtendedMaxExponent, TopBit};

// Random cases per operation. The oracles are cheap, so the sanitizer build
// runs the same count as the normal one.
constexpr long CasesPerOperation = 1'000'000;
// Mismatches past this number are still counted but not printed, so one systematic error does not
// flood the log with a million lines.
constexpr int MismatchesShown = 5;

using test::hex;

// Zero, a denormal (exponent 0, bit 63 clear) or a normal (bit 63 set).
bool isCanonical(const Extended& x) {
    // Exponent 0 with bit 63 set would be a second encoding of a value that exponent 1 already
    // has. It is rejected so that operands have one encoding per value.
    if (x.exponent == 0) return (x.significand & TopBit) == 0;
    // Infinities and NaNs carry ExtendedMaxExponent and are rejected here, because the random runs
    // cover finite operands only. Infinity still appears as a result.
    return x.exponent < ExtendedMaxExponent && (x.significand & TopBit) != 0;
}

// Flips the sign of a copy, on a zero too, so negated(+0) is -0. The signed-zero table depends on
// that.
Extended negated(Extended x) {
    x.negative = !x.negative;
    return x;
}

// ---------------------------------------------------------------------------
// Operand generation. Every operand is a canonical finite encoding: zero
// (either sign), a denormal (exponent 0, bit 63 clear, not zero) or a normal
// (exponent 1..0x7FFE, bit 63 set).

enum class Operation { Mul, Add, Sub };

const char* name(Operation op) {
    switch (op) {
        case Operation::Mul:
            return "extendedMul";
        case Operation::Add:
            return "extendedAdd";
        case Operation::Sub:
            return "extendedSub";
    }
    return "?";
}

Extended apply(Operation op, const Extended& a, const Extended& b) {
    switch (op) {
        case Operation::Mul:
            return extendedMul(a, b);
        case Operation::Add:
            return extendedAdd(a, b);
        case Operation::Sub:
            return extendedSub(a, b);
    }
    // Reached only if op holds no named enumerator. The switch has no default label, so a compiler
    // can warn when an operation is added without a case.
    return Extended{};
}

// Draws operands from one seeded generator, so a seed replays the same sequence within a build. A
// failing case can be found again by its index, and two runs with equal seeds see equal operands.
// Each draw advances the shared rng_, so adding or moving a draw changes all later cases.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    // One pair for `op`; the mixture favours the cases where rounding,
    // cancellation, carries, ties and the ends of the exponent range matter.
    std::pair<Extended, Extended> next(Operation op) {
        // The first operand is drawn before the kind is chosen. Some branches keep it and derive b
        // from it, others replace it.
        Extended a = randomValue();
        Extended b;
        // The value serves as a percentage, and the thresholds below are cumulative: a kind from
        // 20 to 44 picks the close exponents, which makes 25 percent of the pairs.
        const std::uint64_t kind = below(100);
        if (kind < 20) {
            b = randomValue();  // independent
        } else if (kind < 45) {
            // Exponents within a few steps: carries, cancellation, exact ties.
            b = normal(clampExponent(std::int32_t{a.exponent} + signedBelow(3)), significand());
        } else if (kind < 60) {
            // Alignment shifts around the width of the significand (sticky
            // bits, half-ulp ties) for add and sub; arbitrary for mul.
            b = normal(clampExponent(std::int32_t{a.exponent} - 60 - static_cast<std::int32_t>(below(10))), fewBits());
            // The swap puts the small operand first half of the time, so both alignment directions
            // are exercised.
            if (flip()) std::swap(a, b);
        } else if (kind < 68) {
            b = a;  // equal operands, or equal magnitudes with opposite signs
            if (flip()) b = negated(b);
            // The flipped bit is one of 0 to 62, so bit 63 keeps its state and the pair stays
            // canonical. Equal operands that differ in one low bit cancel almost entirely in a
            // subtraction.
            if (below(4) == 0) b.significand ^= std::uint64_t{1} << below(63);  // one bit apart
        } else if (kind < 76) {
            // Integers from the 16-bit range, paired with another such integer or with a fraction
            // below 1.
            a = extendedFromInt16(static_cast<std::int16_t>(rng_()));
            b = below(2) == 0 ? extendedFromInt16(static_cast<std::int16_t>(rng_())) : unitValue();
            if (flip()) std::swap(a, b);
        } else if (kind < 84) {
            // Products of odd integers whose widths sum to 65 or 66 bits:
            // exact ties in a product; sums of few-bit values tie as well.
            const int widthA = 1 + static_cast<int>(below(64));
            // The product of two odd integers is odd, and widths that sum to 65 or 66 can give a
            // product of exactly 65 bits. Its lowest bit is then the only one lost in rounding to
            // 64, which is an exact tie. Widths 33 and 33 give (2^32 + 1)^2 = 2^64 + 2^33 + 1, for
            // instance. The clamp matters when widthA is 1 and the sum is 66, since 65 bits do not
            // fit.
            const int widthB = std::max(1, std::min(64, 65 + static_cast<int>(below(2)) - widthA));
            a = normal(a.exponent, oddOfWidth(widthA));
            b = normal(nearExponent(), oddOfWidth(widthB));
        } else if (kind < 90) {
            // Results near the ends of the range: overflow for mul and add,
            // denormal results for mul, add and sub.
            if (op == Operation::Mul) {
                // The exponent of the product is about a + b - bias.
                std::int32_t target;
                // One half of the products aims at the bottom of the range, the other at the top.
                if (below(2) == 0) {
                    // Targets run from -70 to 4. Those from about -62 to 0 give denormals, lower
                    // ones fall to zero or to the smallest denormal, and 1 to 4 stay just inside
                    // the normal range.
                    target = -70 + static_cast<std::int32_t>(below(75));
                    a = normal(static_cast<std::uint16_t>(1 + below(ExtendedBias - 1)), significand());
                } else {
                    // Targets run from three below the largest finite exponent to two above it, so
                    // products land on both sides of overflow.
                    target = MaxFiniteExponent - 3 + static_cast<std::int32_t>(below(6));
                    a = normal(static_cast<std::uint16_t>(ExtendedBias + below(ExtendedBias)), significand());
                }
                // Solves target = a + b - bias for the exponent of b. With target 4 and an a of
                // exponent 1, b gets bias + 3. The clamp moves an impossible exponent to the
                // nearest normal one, so the product can then miss its target.
                b = normal(clampExponent(target - std::int32_t{a.exponent} + ExtendedBias), significand());
            } else if (below(2) == 0) {
                a = tinyValue();
                b = below(2) == 0 ? tinyValue() : a;
                // Any bit may flip here, bit 63 included, which can break the encoding. The call
                // to canonical on the next line repairs it and has to come after the flip.
                if (below(2) == 0) b.significand ^= std::uint64_t{1} << below(64);
                b = canonical(b);
            } else {
                // Both operands sit near the top, with a in the last two binades. The exponent of
                // b reaches 69 below the maximum, so b ranges from forcing a carry into infinity
                // down to less than half an ulp of a.
                a = normal(static_cast<std::uint16_t>(MaxFiniteExponent - below(2)), significand());
                b = normal(static_cast<std::uint16_t>(MaxFiniteExponent - below(70)), significand());
            }
        } else if (kind < 95) {
            // Zero against an ordinary value, and in some cases zero against zero. The random
            // signs applied at the end turn these into the combinations of +0 and -0.
            b = zero();
            if (flip()) std::swap(a, b);
            if (below(8) == 0) a = zero();
        } else {
            // A tiny value meets another tiny one or a value from the whole range, in either
            // order.
            b = below(2) == 0 ? tinyValue() : randomValue();
            a = tinyValue();
            if (flip()) std::swap(a, b);
        }
        // Signs are chosen last and independently, so an addition becomes a true subtraction of
        // magnitudes in about half of the pairs, and a subtraction becomes a true addition as
        // often.
        if (flip()) a.negative = !a.negative;
        if (flip()) b.negative = !b.negative;
        return {a, b};
    }

    // One value for the rounding to a 16-bit integer: mostly around the 16-bit
    // range, with halves, and some far beyond it in both directions.
    Extended nextForRounding() {
        Extended x;
        const std::uint64_t kind = below(10);
        if (kind < 4) {
            // Exponents from bias - 3 to bias + 18 cover magnitudes from 1/8 up to just below
            // 2^19, which spans the 16-bit range and several wraps beyond it.
            x = normal(static_cast<std::uint16_t>(ExtendedBias - 3 + below(22)), significand());
        } else if (kind < 7) {
            // k + 1/2 and its neighbours one ulp away.
            const int width = 2 + static_cast<int>(below(20));
            // An integer of `width` bits has the exponent bias + width - 1. Using one less halves
            // it, and half of an odd integer is k + 1/2. Width 3 with the integer 5 gives
            // significand 0xA000000000000000 and exponent bias + 1, which is 2.5.
            x = normal(static_cast<std::uint16_t>(ExtendedBias + width - 2), oddOfWidth(width));
            // Adding std::uint64_t(-1) wraps around and so subtracts 1. Bit 63 survives either
            // step, because the width is at least 2 and a set bit remains below the top one to
            // borrow from.
            if (below(3) == 0) x.significand += below(2) == 0 ? 1 : std::uint64_t(-1);
            x = canonical(x);
        } else if (kind < 9) {
            // Exponents from bias - 70 to bias + 89. From bias + 79 on, the lowest significand bit
            // weighs at least 2^16, so the wrapped result has to be 0.
            x = normal(static_cast<std::uint16_t>(ExtendedBias - 70 + below(160)), fewBits());
        } else {
            x = randomValue();
        }
        if (flip()) x.negative = true;
        return x;
    }

private:
    std::uint64_t below(std::uint64_t n) { return rng_() % n; }  // the bias is negligible here
    // Uniform over -n to n with both ends included: signedBelow(3) picks one of seven values.
    std::int32_t signedBelow(std::int32_t n) {
        return static_cast<std::int32_t>(below(2 * static_cast<std::uint64_t>(n) + 1)) - n;
    }
    bool flip() { return (rng_() & 1u) != 0; }

    // Takes a wider signed type because the callers' sums can fall below 0 or pass the top of the
    // range. The result is a normal exponent, 1 to 0x7FFE.
    static std::uint16_t clampExponent(std::int32_t e) {
        return static_cast<std::uint16_t>(std::clamp<std::int32_t>(e, 1, MaxFiniteExponent));
    }
    // Clamps the exponent and forces bit 63, so the result is a canonical positive normal whatever
    // the arguments. An exponent of 0 taken from a denormal becomes 1.
    static Extended normal(std::uint16_t exponent, std::uint64_t significand) {
        return Extended{false, clampExponent(exponent), significand | TopBit};
    }
    static Extended zero() { return Extended{}; }

    // Exponent 0 with bit 63 set is the same value with exponent 1; a normal
    // significand without bit 63 does not occur here.
    static Extended canonical(Extended x) {
        // Exponents 0 and 1 share one scale, which is why raising the exponent alone leaves the
        // value unchanged.
        if (x.exponent == 0 && (x.significand & TopBit) != 0) x.exponent = 1;
        // Applies when a bit flip has cleared bit 63 of a small normal. Setting it again keeps the
        // operand normal.
        if (x.exponent != 0 && (x.significand & TopBit) == 0) x.significand |= TopBit;
        return x;
    }

    // Half of the draws are fully random. The rest lean towards patterns that uniform bits would
    // practically never give: few bits set, long runs of ones that carry through the whole word,
    // and powers of two at a binade boundary.
    std::uint64_t significand() {
        switch (below(6)) {
            case 0:
            case 1:
            case 2:
                return rng_() | TopBit;
            case 3:
                return fewBits();
            case 4:
                return ~std::uint64_t{0} - below(4);  // all ones or nearly
            default:
                return TopBit | below(4);  // a power of two or nearly
        }
    }
    // Bit 63 and up to seven more bits, mostly near the top or the bottom.
    std::uint64_t fewBits() {
        std::uint64_t s = TopBit;
        const int count = static_cast<int>(below(8));
        for (int i = 0; i < count; ++i) {
            // Half of the positions come from the whole word and half from the lowest eight bits,
            // where rounding and sticky bits are decided. Positions may repeat, so fewer bits than
            // `count` can end up set.
            const int position = below(2) == 0 ? static_cast<int>(below(64)) : static_cast<int>(below(8));
            s |= std::uint64_t{1} << position;
        }
        return s;
    }
    // An odd integer of exactly `width` bits, moved to the top.
    std::uint64_t oddOfWidth(int width) {
        std::uint64_t v = rng_();
        // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined. For width
        // 3 and random low bits 010, the mask leaves 2, the next two steps make it 7, and the
        // final shift by 61 gives 0xE000000000000000.
        v = width == 64 ? v : v & ((std::uint64_t{1} << width) - 1);
        v |= 1u;
        v |= std::uint64_t{1} << (width - 1);
        return v << (64 - width);
    }
    std::uint16_t nearExponent() { return static_cast<std::uint16_t>(ExtendedBias - 40 + below(81)); }
    // Values that lie across the whole range, most of them near 1.
    Extended randomValue() {
        // Half of the draws take the default branch and stay within 40 binades of 1, so
        // independent operands often overlap when they are aligned.
        switch (below(8)) {
            case 0:
                return normal(static_cast<std::uint16_t>(1 + below(MaxFiniteExponent)), significand());
            case 1:
                return normal(static_cast<std::uint16_t>(ExtendedBias - 4000 + below(8001)), significand());
            case 2:
                return tinyValue();
            case 3:
                return unitValue();
            default:
                return normal(nearExponent(), significand());
        }
    }
    // sin/cos-like values in [1/2^8, 1).
    Extended unitValue() { return normal(static_cast<std::uint16_t>(ExtendedBias - 1 - below(8)), significand()); }
    // Denormals and the smallest normals.
    Extended tinyValue() {
        // Normals with exponents 1 to 70 are included because the difference of two of them can
        // itself be denormal.
        if (below(2) == 0) return normal(static_cast<std::uint16_t>(1 + below(70)), significand());
        // The shift of at least 1 clears bit 63, as exponent 0 requires, and its random amount
        // yields denormals of many lengths.
        std::uint64_t s = (rng_() | 1u) >> (1 + below(63));
        // A quarter of the denormals are single bits, from the smallest denormal up to half of the
        // smallest normal.
        if (below(4) == 0) s = std::uint64_t{1} << below(63);
        return Extended{false, 0, s};
    }

    std::mt19937_64 rng_;
};

// ---------------------------------------------------------------------------
// Oracle a: the x87 through long double (the 80-bit format on x86 Linux, whose
// default control word rounds to 64 bits, to nearest; the register file has
// the same 15-bit exponent, so no value is ever held with more precision).

bool longDoubleIsX87() {
    // The conversions below copy raw bytes, so they depend on a 64-bit significand, at least 10
    // bytes of storage and little-endian order. Callers have to test this function before they use
    // the x87 oracle.
    if (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10 ||
        std::endian::native != std::endian::little) {
        return false;
    }
    // Rounding to 64 bits, not 53, in the current control word.
    volatile long double one = 1.0L;
    // 2^-63 is one ulp of 1.0 at 64 bits. With the control word set to 53 bits the sum rounds back
    // to 1.0 and the check fails. The volatile variables make the addition happen at run time
    // instead of being folded by the compiler.
    volatile long double tiny = 0x1p-63L;
    volatile long double sum = one + tiny;
    return sum != one;
}

// Builds the 80-bit memory image: the significand in bytes 0 to 7, then 15 exponent bits with the
// sign above them in bytes 8 and 9. For -1.0 the second part is 0xBFFF. The array starts zeroed,
// so the padding bytes have a defined value.
long double toLongDouble(const Extended& x) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &x.significand, 8);
    const std::uint16_t signExponent = static_cast<std::uint16_t>(x.exponent | (x.negative ? 0x8000u : 0u));
    std::memcpy(bytes + 8, &signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The inverse of toLongDouble. The padding bytes are ignored, since their content after an
// arithmetic result is not meaningful.
Extended fromLongDouble(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended x;
    std::uint16_t signExponent;
    std::memcpy(&x.significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    x.negative = (signExponent & 0x8000u) != 0;
    x.exponent = static_cast<std::uint16_t>(signExponent & 0x7FFFu);
    return x;
}

// The volatile operands and result force a run-time operation, so the host's arithmetic is what
// gets compared, not the compiler's constant folding.
Extended x87(Operation op, const Extended& a, const Extended& b) {
    volatile long double x = toLongDouble(a);
    volatile long double y = toLongDouble(b);
    volatile long double r = 0.0L;
    switch (op) {
        case Operation::Mul:
            r = x * y;
            break;
        case Operation::Add:
            r = x + y;
            break;
        case Operation::Sub:
            r = x - y;
            break;
    }
    return fromLongDouble(r);
}

// Rounds first, then reduces modulo 65536, then reinterprets the low 16 bits as signed.
// 42426.40687 becomes 42426 and then 42426 - 65536 = -23110, while -65537 leaves a remainder of
// -1.
std::int16_t x87RoundToInt16Wrapped(const Extended& value) {
    volatile long double v = toLongDouble(value);
    const long double integer = std::rint(static_cast<long double>(v));  // default rounding: nearest, ties to even
    const long double low = std::fmod(integer, 65536.0L);                // exact, sign of `integer`
    // The remainder is below 65536 in magnitude, so it fits a long. Converting the unreduced
    // integer would be undefined for large values.
    const long wrapped = static_cast<long>(low);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(wrapped) & 0xFFFFu));
}

// ---------------------------------------------------------------------------
// Oracle b: MPFR at 64-bit precision, with the exponent range of the x87
// format and mpfr_subnormalize for its denormals. Values are m * 2^e with
// 1/2 <= m < 1: the largest finite value is below 2^16384 and the smallest
// denormal, 2^-16445, is 1/2 * 2^-16444.

// What kinds of result the random cases reached, as MPFR sees them.
struct Coverage {
    // Counted from the MPFR ternary value after the denormal adjustment, so a result that lost
    // bits only by becoming denormal counts too.
    long inexact = 0;
    long ties = 0;  // exactly halfway between two normal neighbours
    long denormals = 0;
    long infinities = 0;
    long zeros = 0;          // from two operands other than zero
    long cancellations = 0;  // at least two binades below the larger operand

    std::string text() const {
        return "inexact " + std::to_string(inexact) + ", ties " + std::to_string(ties) + ", denormal " +
               std::to_string(denormals) + ", infinite " + std::to_string(infinities) + ", zero " +
               std::to_string(zeros) + ", cancelling " + std::to_string(cancellations);
    }
};

// Computes reference results with MPFR variables that are reused from call to call. MPFR keeps its
// exponent range as library state outside the variables, so the range set here affects other MPFR
// code on the thread until the object is destroyed.
class MpfrOracle {
public:
    // The old exponent range is saved in the initialiser list, before the body replaces it, and
    // the destructor puts it back.
    MpfrOracle() : savedEmin_(mpfr_get_emin()), savedEmax_(mpfr_get_emax()) {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        for (mpfr_ptr v : {a_, b_, r_, t_}) mpfr_init2(v, 64);
        // One bit more than the format has, which is what recognising a tie takes.
        mpfr_init2(wide_, 65);
    }
    ~MpfrOracle() {
        for (mpfr_ptr v : {a_, b_, r_, t_, wide_}) mpfr_clear(v);
        mpfr_set_emin(savedEmin_);
        mpfr_set_emax(savedEmax_);
    }
    // An mpfr_t owns allocated memory, so a member-wise copy would clear the same memory twice.
    MpfrOracle(const MpfrOracle&) = delete;
    MpfrOracle& operator=(const MpfrOracle&) = delete;

    Extended compute(Operation op, const Extended& a, const Extended& b, Coverage* coverage = nullptr) {
        set(a_, a);
        set(b_, b);
        // The ternary value is the sign of the rounding error: 0 for an exact result, positive
        // when rounded up, negative when rounded down.
        int ternary = 0;
        switch (op) {
            case Operation::Mul:
                ternary = mpfr_mul(r_, a_, b_, MPFR_RNDN);
                break;
            case Operation::Add:
                ternary = mpfr_add(r_, a_, b_, MPFR_RNDN);
                break;
            case Operation::Sub:
                ternary = mpfr_sub(r_, a_, b_, MPFR_RNDN);
                break;
        }
        // A denormal has fewer than 64 bits, so the 64-bit result needs rounding again. Passing
        // the ternary value of the operation lets MPFR correct for the first rounding, and the
        // outcome equals a single rounding of the exact result. It must therefore directly follow
        // the operation.
        ternary = mpfr_subnormalize(r_, ternary, MPFR_RNDN);
        const Extended result = get(r_);
        if (coverage != nullptr) count(op, a, b, result, ternary, *coverage);
        return result;
    }

    std::int16_t roundToInt16Wrapped(const Extended& value) {
        set(a_, value);
        mpfr_rint(r_, a_, MPFR_RNDN);            // exact: an integer of at most 64 bits
        mpfr_fmod_ui(t_, r_, 65536, MPFR_RNDN);  // exact, sign of the integer
        // The remainder is an integer below 65536 in magnitude, so the conversion to long loses
        // nothing.
        const long low = mpfr_get_si(t_, MPFR_RNDN);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(low) & 0xFFFFu));
    }

    Extended fromInteger(long v) {
        mpfr_set_si(r_, v, MPFR_RNDN);
        return get(r_);
    }

    // Reads a decimal number, rounded once to 64 bits.
    Extended parse(const char* text) {
        mpfr_set_str(r_, text, 10, MPFR_RNDN);
        return get(r_);
    }

    // Exact.
    void set(mpfr_ptr target, const Extended& x) {
        // A zero keeps its sign here because results depend on it: -0 + -0 is -0, but +0 + -0 is
        // +0.
        if (isZero(x)) {
            mpfr_set_zero(target, x.negative ? -1 : 1);
            return;
        }
        // The significand is first loaded as a plain integer, which fits the 64-bit precision
        // exactly, and then scaled by a power of two.
        int inexact = mpfr_set_uj(target, x.significand, MPFR_RNDN);
        // A denormal is stored with exponent 0 but scaled as if it were 1. The value is
        // significand * 2^(effective - bias - 63): for 1.0 that is 2^63 * 2^-63, and for the
        // smallest denormal 1 * 2^-16445.
        const long effective = x.exponent == 0 ? 1 : long{x.exponent};
        inexact |= mpfr_mul_2si(target, target, effective - ExtendedBias - 63, MPFR_RNDN);
        if (x.negative) mpfr_neg(target, target, MPFR_RNDN);
        EXPECT_EQ(inexact, 0) << "inexact conversion of " << hex(x);
    }

    // Exact for any value of 64-bit precision within the x87 range.
    Extended get(mpfr_srcptr value) {
        const bool negative = mpfr_signbit(value) != 0;
        if (mpfr_nan_p(value)) {
            ADD_FAILURE() << "MPFR gave NaN";
            // A NaN cannot come from finite operands, so it is reported at once. The returned
            // encoding merely lets the run continue.
            return Extended{true, ExtendedMaxExponent, 0xC000000000000000u};
        }
        if (mpfr_inf_p(value)) return Extended{negative, ExtendedMaxExponent, TopBit};
        if (mpfr_zero_p(value)) return Extended{negative, 0, 0};
        // MPFR keeps the mantissa in [1/2, 1), so its exponent is one higher than that of the x87
        // form, whose mantissa is in [1, 2). For 1.0, MPFR gives 1 and this gives the bias. A
        // value below 1 marks a denormal. These use the fixed scale bias + 62, which turns the
        // smallest denormal 2^-16445 into the integer 1.
        const long biased = static_cast<long>(mpfr_get_exp(value)) - 1 + ExtendedBias;
        // significand = |value| * 2^scale, an integer below 2^64
        const long scale = biased >= 1 ? ExtendedBias + 63 - biased : ExtendedBias + 62;
        // Works on the magnitude in t_, since the sign was read above. Whatever t_ held before is
        // lost.
        mpfr_abs(t_, value, MPFR_RNDN);
        const int inexact = mpfr_mul_2si(t_, t_, scale, MPFR_RNDN);
        EXPECT_EQ(inexact, 0);
        // A fractional part would mean that the value has more bits than the format can hold at
        // this exponent, for example a denormal that skipped mpfr_subnormalize.
        EXPECT_TRUE(mpfr_integer_p(t_));
        const std::uint64_t significand = mpfr_get_uj(t_, MPFR_RNDN);
        return Extended{negative, static_cast<std::uint16_t>(biased >= 1 ? biased : 0), significand};
    }

private:
    void count(Operation op, const Extended& a, const Extended& b, const Extended& result, int ternary,
               Coverage& coverage) {
        if (ternary != 0) ++coverage.inexact;
        if (result.exponent == ExtendedMaxExponent) ++coverage.infinities;
        if (result.exponent == 0 && result.significand != 0) ++coverage.denormals;
        if (isZero(result) && !isZero(a) && !isZero(b)) ++coverage.zeros;
        // A zero result has its own counter, and products cannot cancel. An exponent gap of 2 or
        // more excludes the ordinary loss of a single leading bit.
        if (op != Operation::Mul && !isZero(result) &&
            std::int32_t{result.exponent} + 2 <= std::int32_t{std::max(a.exponent, b.exponent)}) {
            ++coverage.cancellations;
        }
        // Only finite normal results qualify, because denormals round at fewer than 64 bits and
        // the 65-bit test says nothing about them.
        if (ternary != 0 && result.exponent != 0 && result.exponent != ExtendedMaxExponent) {
            int exact = 0;  // exact in 65 bits but not in 64: a tie
            switch (op) {
                case Operation::Mul:
                    // Repeats the operation with 65 bits, which relies on a_ and b_ still holding
                    // the operands from compute. The result was inexact in 64 bits, so if it is
                    // exact in 65 the only lost bit is a 1 in the last place, which is exactly
                    // half an ulp.
                    exact = mpfr_mul(wide_, a_, b_, MPFR_RNDN);
                    break;
                case Operation::Add:
                    exact = mpfr_add(wide_, a_, b_, MPFR_RNDN);
                    break;
                case Operation::Sub:
                    exact = mpfr_sub(wide_, a_, b_, MPFR_RNDN);
                    break;
            }
            if (exact == 0) ++coverage.ties;
        }
    }

    mpfr_exp_t savedEmin_, savedEmax_;
    mpfr_t a_, b_, r_, t_, wide_;
};

// ---------------------------------------------------------------------------
// The differential runs.

enum class Oracle { X87, Mpfr };

// Depends on the operation but not on the oracle, so the x87 and MPFR runs of an operation see the
// same operands and a case number means the same pair in both.
std::uint64_t seedFor(Operation op) { return 0x7A3D5EED00000000u + static_cast<std::uint64_t>(op); }

// Has to return void, because GTEST_SKIP and ASSERT_TRUE leave the function with a plain return.
void runDifferential(Operation op, Oracle oracle) {
    if (oracle == Oracle::X87 && !longDoubleIsX87()) {
        GTEST_SKIP() << "long double is not the x87 80-bit format rounding to 64 bits here";
    }
    // Constructed for the x87 run as well, where it computes nothing. Its destructor restores the
    // MPFR exponent range on every way out of the function, early returns included.
    MpfrOracle mpfr;
    OperandSource source(seedFor(op));
    Coverage coverage;
    long compared = 0, mismatches = 0;
    for (long i = 0; i < CasesPerOperation; ++i) {
        const auto [a, b] = source.next(op);
        // A non-canonical operand means the generator is broken, so the run stops here instead of
        // blaming the arithmetic.
        ASSERT_TRUE(isCanonical(a) && isCanonical(b)) << hex(a) << ", " << hex(b);
        const Extended got = apply(op, a, b);
        // Coverage is collected only by the MPFR oracle, which is why the coverage checks below
        // are limited to that run.
        const Extended want = oracle == Oracle::X87 ? x87(op, a, b) : mpfr.compute(op, a, b, &coverage);
        ++compared;
        if (got != want) {
            if (++mismatches <= MismatchesShown) {
                ADD_FAILURE() << name(op) << "(" << hex(a) << ", " << hex(b) << ") = " << hex(got) << ", oracle gives "
                              << hex(want) << " (case " << i << ")";
            }
        }
    }
    const char* oracleName = oracle == Oracle::X87 ? "x87 long double" : "MPFR 64-bit";
    std::cout << "[ compared ] " << name(op) << " vs " << oracleName << ": " << compared << " cases, " << mismatches
              << " mismatches\n";
    ::testing::Test::RecordProperty("compared", std::to_string(compared));
    ::testing::Test::RecordProperty("mismatches", std::to_string(mismatches));
    // Reports the full total, which may be far above the number of failures printed in the loop.
    EXPECT_EQ(mismatches, 0) << "of " << compared << " cases";
    if (oracle == Oracle::Mpfr) {
        // The mixture must keep reaching the hard cases.
        std::cout << "[ coverage ] " << name(op) << ": " << coverage.text() << "\n";
        ::testing::Test::RecordProperty("coverage", coverage.text());
        // At least one case in a thousand, so more than 1000 of the million, must hit each
        // category. A change to the mixture in OperandSource::next that loses a category fails
        // here even when no mismatch occurs.
        const long least = CasesPerOperation / 1000;
        EXPECT_GT(coverage.inexact, least);
        EXPECT_GT(coverage.ties, least);
        EXPECT_GT(coverage.denormals, least);
        EXPECT_GT(coverage.infinities, least);
        EXPECT_GT(coverage.zeros, least);
        // The counter stays 0 for products, so checking it there would fail.
        if (op != Operation::Mul) {
            EXPECT_GT(coverage.cancellations, least);
        }
    }
}

// The x87 tests are skipped on hosts with another long double format, while the MPFR tests run on
// any host.
TEST(ExtendedArithVsX87, Mul) { runDifferential(Operation::Mul, Oracle::X87); }
TEST(ExtendedArithVsX87, Add) { runDifferential(Operation::Add, Oracle::X87); }
TEST(ExtendedArithVsX87, Sub) { runDifferential(Operation::Sub, Oracle::X87); }
TEST(ExtendedArithVsMpfr, Mul) { runDifferential(Operation::Mul, Oracle::Mpfr); }
TEST(ExtendedArithVsMpfr, Add) { runDifferential(Operation::Add, Oracle::Mpfr); }
TEST(ExtendedArithVsMpfr, Sub) { runDifferential(Operation::Sub, Oracle::Mpfr); }

void runRoundingDifferential(Oracle oracle) {
    if (oracle == Oracle::X87 && !longDoubleIsX87()) {
        GTEST_SKIP() << "long double is not the x87 80-bit format rounding to 64 bits here";
    }
    MpfrOracle mpfr;
    // A constant seed shared by both oracles, so the x87 and MPFR runs round the same values.
    OperandSource source(0x7A3D5EED0000F00Du);
    long compared = 0, mismatches = 0;
    for (long i = 0; i < CasesPerOperation; ++i) {
        const Extended x = source.nextForRounding();
        ASSERT_TRUE(isCanonical(x)) << hex(x);
        const std::int16_t got = roundToInt16Wrapped(x);
        const std::int16_t want = oracle == Oracle::X87 ? x87RoundToInt16Wrapped(x) : mpfr.roundToInt16Wrapped(x);
        ++compared;
        // The short circuit means the counter advances only on a mismatch, and a message is added
        // only for the first few.
        if (got != want && ++mismatches <= MismatchesShown) {
            ADD_FAILURE() << "roundToInt16Wrapped(" << hex(x) << ") = " << got << ", oracle gives " << want << " (case "
                          << i << ")";
        }
    }
    const char* oracleName = oracle == Oracle::X87 ? "x87 long double" : "MPFR 64-bit";
    std::cout << "[ compared ] roundToInt16Wrapped vs " << oracleName << ": " << compared << " cases, " << mismatches
              << " mismatches\n";
    ::testing::Test::RecordProperty("compared", std::to_string(compared));
    EXPECT_EQ(mismatches, 0) << "of " << compared << " cases";
}

TEST(ExtendedArithVsX87, RoundToInt16Wrapped) { runRoundingDifferential(Oracle::X87); }
TEST(ExtendedArithVsMpfr, RoundToInt16Wrapped) { runRoundingDifferential(Oracle::Mpfr); }

// Every int16 value converts exactly and rounds back to itself.
TEST(ExtendedArithExact, FromInt16AllValues) {
    MpfrOracle mpfr;
    // Without x87 support only that one comparison is dropped, and the MPFR and round-trip checks
    // still run.
    const bool haveX87 = longDoubleIsX87();
    // The counter is an int because a 16-bit one could not go past 32767 to end the loop.
    for (int v = -32768; v <= 32767; ++v) {
        const Extended x = extendedFromInt16(static_cast<std::int16_t>(v));
        ASSERT_EQ(hex(x), hex(mpfr.fromInteger(v))) << v;
        if (haveX87) {
            ASSERT_EQ(hex(x), hex(fromLongDouble(static_cast<long double>(v)))) << v;
        }
        ASSERT_EQ(roundToInt16Wrapped(x), v);
    }
}

// Builds a normal number from its true exponent. The significand must include bit 63, because
// nothing is adjusted here: exponent 1 with 0xA000000000000000 is 1.25 * 2 = 2.5.
Extended value(bool negative, int unbiasedExponent, std::uint64_t significand) {
    return Extended{negative, static_cast<std::uint16_t>(ExtendedBias + unbiasedExponent), significand};
}

TEST(ExtendedArithExact, FromInt16Table) {
    struct Case {
        std::int16_t input;
        Extended expected;
    };
    // The magnitude is shifted until its top bit reaches bit 63, and the exponent is its width
    // minus 1. 100 is 1100100 in binary, seven bits, hence exponent 6 and 0xC8 in the top byte.
    // -32768 is the edge case, as its magnitude 32768 does not fit an int16.
    const Case cases[] = {
        {0, Extended{false, 0, 0}},
        {1, value(false, 0, TopBit)},
        {-1, value(true, 0, TopBit)},
        {32767, value(false, 14, 0xFFFE000000000000u)},
        {-32768, value(true, 15, TopBit)},
        {3, value(false, 1, 0xC000000000000000u)},
        {100, value(false, 6, 0xC800000000000000u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(hex(extendedFromInt16(c.input)), hex(c.expected));
    }
}

TEST(ExtendedArithExact, RoundToInt16WrappedTable) {
    // Needed before the table, because two of the inputs are decimal fractions without an exact
    // binary form and are parsed by MPFR.
    MpfrOracle mpfr;
    struct Case {
        const char* label;
        Extended input;
        std::int16_t expected;
    };
    // Rounding happens before wrapping: 65535.5 ties to the even 65536 and wraps to 0, and 32767.5
    // becomes 32768 and then -32768. For large exponents only low significand bits reach the
    // result: 0xFF * 2^7 is 32640, 0xFF * 2^8 is 65280 and wraps to -256, and (2^63 + 1) * 2^16
    // leaves nothing.
    const Case cases[] = {
        // Ties to even.
        {"2.5", value(false, 1, 0xA000000000000000u), 2},
        {"3.5", value(false, 1, 0xE000000000000000u), 4},
        {"-2.5", value(true, 1, 0xA000000000000000u), -2},
        {"-3.5", value(true, 1, 0xE000000000000000u), -4},
        {"0.5", value(false, -1, TopBit), 0},
        {"-0.5", value(true, -1, TopBit), 0},
        {"1.5", value(false, 0, 0xC000000000000000u), 2},
        {"-1.5", value(true, 0, 0xC000000000000000u), -2},
        {"4.5", value(false, 2, 0x9000000000000000u), 4},
        {"65535.5", value(false, 15, 0xFFFF800000000000u), 0},
        // One ulp either side of a half.
        {"0.5 + ulp", value(false, -1, TopBit | 1u), 1},
        {"0.5 - ulp", value(false, -2, ~std::uint64_t{0}), 0},
        {"2.5 + ulp", value(false, 1, 0xA000000000000001u), 3},
        {"3.5 - ulp", value(false, 1, 0xDFFFFFFFFFFFFFFFu), 3},
        {"-2.5 - ulp", value(true, 1, 0xA000000000000001u), -3},
        // Wrapping modulo 65536.
        {"42426.40687", mpfr.parse("42426.40687"), -23110},
        {"32767.5", value(false, 14, 0xFFFF000000000000u), -32768},
        {"32767.49", mpfr.parse("32767.49"), 32767},
        {"65536", value(false, 16, TopBit), 0},
        {"-32768.5", value(true, 15, 0x8000800000000000u), -32768},
        {"-32769", value(true, 15, 0x8001000000000000u), 32767},
        {"32768", value(false, 15, TopBit), -32768},
        {"65537", value(false, 16, 0x8000800000000000u), 1},
        {"-65537", value(true, 16, 0x8000800000000000u), -1},
        // Large exponents: only the low 16 bits of the integer are left.
        {"2^62 + 0x1234", value(false, 62, TopBit | (0x1234u << 1)), 0x1234},
        {"2^63 + 0x1235", value(false, 63, TopBit | 0x1235u), 0x1235},
        {"(2^63 + 0xFF) * 2^7", value(false, 70, TopBit | 0xFFu), 32640},
        {"(2^63 + 0xFF) * 2^8", value(false, 71, TopBit | 0xFFu), -256},
        {"(2^63 + 1) * 2^15", value(false, 78, TopBit | 1u), -32768},
        {"(2^63 + 1) * 2^16", value(false, 79, TopBit | 1u), 0},
        {"-(2^64 - 1)", value(true, 63, ~std::uint64_t{0}), 1},
        {"largest finite", Extended{false, MaxFiniteExponent, ~std::uint64_t{0}}, 0},
        // Small magnitudes.
        {"2^-65", value(false, -65, TopBit), 0},
        {"smallest normal", Extended{true, 1, TopBit}, 0},
        {"denormal", Extended{false, 0, 0x4000000000000000u}, 0},
        {"+0", Extended{false, 0, 0}, 0},
        {"-0", Extended{true, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(roundToInt16Wrapped(c.input), c.expected) << hex(c.input);
        // Checks the hand-written expectation itself, so a wrong table entry can be told apart
        // from wrong arithmetic.
        EXPECT_EQ(mpfr.roundToInt16Wrapped(c.input), c.expected) << "MPFR disagrees with the table";
    }
}

TEST(ExtendedArithExact, SignedZeros) {
    const Extended plusZero{false, 0, 0};
    const Extended minusZero{true, 0, 0};
    const Extended x = value(false, 3, 0xB504F333F9DE6484u);
    const Extended tiny{false, 0, 0x0000000012345678u};
    struct Case {
        const char* label;
        Extended result;
        Extended expected;
    };
    // When rounding to nearest, an exact cancellation gives +0 whatever the order of the operands,
    // and a sum of zeros is -0 only if both are -0. Subtraction follows by flipping the second
    // sign, so -0 - +0 is -0. A product takes the exclusive or of the signs, even when it
    // underflows: the squared smallest denormal with one negative factor is -0.
    const Case cases[] = {
        {"x + (-x)", extendedAdd(x, negated(x)), plusZero},
        {"(-x) + x", extendedAdd(negated(x), x), plusZero},
        {"x - x", extendedSub(x, x), plusZero},
        {"(-x) - (-x)", extendedSub(negated(x), negated(x)), plusZero},
        {"denormal - denormal", extendedSub(negated(tiny), negated(tiny)), plusZero},
        {"+0 + -0", extendedAdd(plusZero, minusZero), plusZero},
        {"-0 + +0", extendedAdd(minusZero, plusZero), plusZero},
        {"-0 + -0", extendedAdd(minusZero, minusZero), minusZero},
        {"+0 + +0", extendedAdd(plusZero, plusZero), plusZero},
        {"-0 - +0", extendedSub(minusZero, plusZero), minusZero},
        {"+0 - +0", extendedSub(plusZero, plusZero), plusZero},
        {"+0 - -0", extendedSub(plusZero, minusZero), plusZero},
        {"-0 - -0", extendedSub(minusZero, minusZero), plusZero},
        {"x + -0", extendedAdd(x, minusZero), x},
        {"-0 - x", extendedSub(minusZero, x), negated(x)},
        {"-0 * x", extendedMul(minusZero, x), minusZero},
        {"+0 * -x", extendedMul(plusZero, negated(x)), minusZero},
        {"-x * -0", extendedMul(negated(x), minusZero), plusZero},
        {"+0 * denormal", extendedMul(plusZero, tiny), plusZero},
        {"smallest denormal squared", extendedMul(Extended{true, 0, 1}, Extended{false, 0, 1}), minusZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing the text form makes a failure show both encodings in readable form.
        EXPECT_EQ(hex(c.result), hex(c.expected));
    }
}

TEST(ExtendedArithExact, RoundingTable) {
    // Its significand is even, so ties next to 1 return to it. An ulp is 2^-63 above 1 but 2^-64
    // below it, so 1 + 2^-64 and 1 - 2^-65 are both ties.
    const Extended one = value(false, 0, TopBit);
    // All 64 significand bits are set, so it is odd. Adding half an ulp, at exponent
    // MaxFiniteExponent - 64, therefore ties upwards, carries out of the significand and overflows
    // to infinity, while a quarter ulp is dropped.
    const Extended largest{false, MaxFiniteExponent, ~std::uint64_t{0}};
    struct Case {
        const char* label;
        Extended result;
        Extended expected;
    };
    // For the product ties, (2^32 + 1)^2 = 2^64 + 2^33 + 1 lies midway between two multiples of 2
    // and goes down to the even significand. (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3 lies between
    // endings 2 and 4, and 4 has the even significand. Denormals tie the same way in units of the
    // smallest one: 0.5 goes to 0 and 1.5 to 2, while 0.75 is no tie and rounds to 1.
    const Case cases[] = {
        // A tie stays at an even significand.
        {"1 + 2^-64", extendedAdd(one, value(false, -64, TopBit)), one},
        {"(1 + 2^-63) + 2^-64", extendedAdd(value(false, 0, TopBit | 1u), value(false, -64, TopBit)),
         value(false, 0, TopBit | 2u)},
        {"1 + (2^-64 + 2^-127)", extendedAdd(one, value(false, -64, TopBit | 1u)), value(false, 0, TopBit | 1u)},
        {"1 - 2^-65 is a tie", extendedSub(one, value(false, -65, TopBit)), one},
        {"1 - 2^-64", extendedSub(one, value(false, -64, TopBit)), value(false, -1, ~std::uint64_t{0})},
        {"(2^64 - 1) + 1 carries", extendedAdd(value(false, 63, ~std::uint64_t{0}), one), value(false, 64, TopBit)},
        {"(2^64 - 1) + 0.5 ties up", extendedAdd(value(false, 63, ~std::uint64_t{0}), value(false, -1, TopBit)),
         value(false, 64, TopBit)},
        {"(2^31 + 1)^2 exact",
         extendedMul(value(false, 31, TopBit | (TopBit >> 31)), value(false, 31, TopBit | (TopBit >> 31))),
         value(false, 62, TopBit | (TopBit >> 30) | 2u)},
        {"(2^32 + 1)^2 ties down",
         extendedMul(value(false, 32, TopBit | (TopBit >> 32)), value(false, 32, TopBit | (TopBit >> 32))),
         value(false, 64, TopBit | (TopBit >> 31))},
        {"(2^32 + 1)(2^32 + 3) ties up",
         extendedMul(value(false, 32, TopBit | (TopBit >> 32)),
                     value(false, 32, TopBit | (TopBit >> 31) | (TopBit >> 32))),
         value(false, 64, TopBit | (TopBit >> 30) | 2u)},
        {"(2^63 + 1)^2 rounds down", extendedMul(value(false, 63, TopBit | 1u), value(false, 63, TopBit | 1u)),
         value(false, 126, TopBit | 2u)},
        {"(2^64 - 1)^2 rounds down",
         extendedMul(value(false, 63, ~std::uint64_t{0}), value(false, 63, ~std::uint64_t{0})),
         value(false, 127, ~std::uint64_t{0} - 1)},
        // The ends of the range.
        {"largest * 2 overflows", extendedMul(largest, value(false, 1, TopBit)), Infinity},
        {"largest + largest overflows", extendedAdd(largest, largest), Infinity},
        {"-largest - largest overflows", extendedSub(negated(largest), largest), negated(Infinity)},
        {"largest + quarter ulp stays", extendedAdd(largest, Extended{false, MaxFiniteExponent - 65, TopBit}), largest},
        {"largest + half ulp ties up and overflows",
         extendedAdd(largest, Extended{false, MaxFiniteExponent - 64, TopBit}), Infinity},
        {"smallest normal / 2", extendedMul(Extended{false, 1, TopBit}, value(false, -1, TopBit)),
         Extended{false, 0, TopBit >> 1}},
        {"denormal + denormal becomes normal",
         extendedAdd(Extended{false, 0, TopBit >> 1}, Extended{false, 0, TopBit >> 1}), Extended{false, 1, TopBit}},
        {"smallest normal - smallest denormal", extendedSub(Extended{false, 1, TopBit}, Extended{false, 0, 1}),
         Extended{false, 0, TopBit - 1}},
        {"smallest denormal / 2 ties to 0", extendedMul(Extended{false, 0, 1}, value(false, -1, TopBit)), Extended{}},
        {"smallest denormal * 0.75 rounds to it",
         extendedMul(Extended{false, 0, 1}, value(false, -1, 0xC000000000000000u)), Extended{false, 0, 1}},
        {"3 * smallest denormal / 2 ties to 2", extendedMul(Extended{false, 0, 3}, value(false, -1, TopBit)),
         Extended{false, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(hex(c.result), hex(c.expected));
    }
}

}  // namespace
}  // namespace tamro
