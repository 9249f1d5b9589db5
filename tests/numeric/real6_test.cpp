// Six-byte reals: the worked values, the rounding rows and the round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "base/fatal.h"
#include "numeric/hex_text.h"
#include "numeric/real6.h"

namespace tamro {
namespace {

using test::hex;

struct WorkedValue {
    const char* name;
    Extended wide;
    Real6 stored;
};

// Both directions are exact for these.
const WorkedValue WorkedValues[] = {
    {"0", {false, 0x0000, 0x0000000000000000}, {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}},
    {"1.0", {false, 0x3FFF, 0x8000000000000000}, {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}}},
    {"-1.0", {true, 0x3FFF, 0x8000000000000000}, {{0x81, 0x00, 0x00, 0x00, 0x00, 0x80}}},
    {"0.5", {false, 0x3FFE, 0x8000000000000000}, {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}}},
    {"-0.5", {true, 0x3FFE, 0x8000000000000000}, {{0x80, 0x00, 0x00, 0x00, 0x00, 0x80}}},
    {"3.0", {false, 0x4000, 0xC000000000000000}, {{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}}},
    {"45.0", {false, 0x4004, 0xB400000000000000}, {{0x86, 0x00, 0x00, 0x00, 0x00, 0x34}}},
    {"90.0", {false, 0x4005, 0xB400000000000000}, {{0x87, 0x00, 0x00, 0x00, 0x00, 0x34}}},
    {"-90.0", {true, 0x4005, 0xB400000000000000}, {{0x87, 0x00, 0x00, 0x00, 0x00, 0xB4}}},
    {"100.0", {false, 0x4005, 0xC800000000000000}, {{0x87, 0x00, 0x00, 0x00, 0x00, 0x48}}},
    {"180.0", {false, 0x4006, 0xB400000000000000}, {{0x88, 0x00, 0x00, 0x00, 0x00, 0x34}}},
    {"360.0", {false, 0x4007, 0xB400000000000000}, {{0x89, 0x00, 0x00, 0x00, 0x00, 0x34}}},
    {"2^-128", {false, 0x3F7F, 0x8000000000000000}, {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}}},
    {"(2-2^-39)*2^126", {false, 0x407D, 0xFFFFFFFFFF000000}, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
};

// Narrowing is compared as hex text so that a mismatch prints the six bytes. A row belongs here
// only if its significand fits in 40 bits, since otherwise the two directions could not both hold.
TEST(Real6, WorkedValuesConvertExactlyBothWays) {
    for (const WorkedValue& row : WorkedValues) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(real6ToExtended(row.stored), row.wide);
        EXPECT_EQ(hex(extendedToReal6(row.wide)), hex(row.stored));
    }
}

// The top 40 bits of the significand are CCCCCCCCCC and the dropped 24 bits, CCCCCD, are above
// half (800000), so the last kept digit goes up to CD. That byte is stored first after the
// exponent, and widening fills the dropped bits with zeros.
TEST(Real6, NearestExtendedTenthRoundsToFortyBits) {
    const Extended tenth{false, 0x3FFB, 0xCCCCCCCCCCCCCCCD};
    const Real6 stored = extendedToReal6(tenth);
    EXPECT_EQ(hex(stored), "7D CD CC CC CC 4C");
    EXPECT_EQ(real6ToExtended(stored), (Extended{false, 0x3FFB, 0xCCCCCCCCCD000000}));
}

struct RoundingRow {
    const char* name;
    Extended wide;
    const char* stored;  // hex bytes, or nullptr for fatal error 205
};

// Half a unit of the 40 kept bits is 0x800000 in the wide significand, which is what the tie rows
// end in. Two rows fix the order of steps: a value just below 2^-128 becomes zero even though
// rounding would have lifted it to 2^-128, while one just below 2^127 fails because rounding
// carries it there.
const RoundingRow RoundingRows[] = {
    {"1 + 2^-40, tie", {false, 0x3FFF, 0x8000000000800000}, "81 01 00 00 00 00"},
    {"-(1 + 2^-40), tie", {true, 0x3FFF, 0x8000000000800000}, "81 01 00 00 00 80"},
    {"below the tie", {false, 0x3FFF, 0x80000000007FFFFF}, "81 00 00 00 00 00"},
    {"above the tie", {false, 0x3FFF, 0x8000000000C00000}, "81 01 00 00 00 00"},
    {"carry into the exponent", {false, 0x3FFF, 0xFFFFFFFFFF800000}, "82 00 00 00 00 00"},
    {"just below 2^-128", {false, 0x3F7E, 0xFFFFFFFFFF800000}, "00 00 00 00 00 00"},
    {"2^-129", {false, 0x3F7E, 0x8000000000000000}, "00 00 00 00 00 00"},
    {"negative below 2^-128 loses its sign", {true, 0x3F00, 0x8000000000000000}, "00 00 00 00 00 00"},
    {"negative zero", {true, 0, 0}, "00 00 00 00 00 00"},
    {"denormal", {false, 0, 0x0000000000000001}, "00 00 00 00 00 00"},
    {"rounds up to 2^127", {false, 0x407D, 0xFFFFFFFFFF800000}, nullptr},
    {"2^127", {false, 0x407E, 0x8000000000000000}, nullptr},
    {"-2^127", {true, 0x407E, 0x8000000000000000}, nullptr},
    {"infinity", {false, 0x7FFF, 0x8000000000000000}, nullptr},
    {"NaN", {true, 0x7FFF, 0xC000000000000000}, nullptr},
};

TEST(Real6, NarrowingRoundsTiesAwayFromZeroAndFailsOnOverflow) {
    for (const RoundingRow& row : RoundingRows) {
        SCOPED_TRACE(row.name);
        if (row.stored != nullptr) {
            EXPECT_EQ(hex(extendedToReal6(row.wide)), row.stored);
            continue;
        }
        // Only rows with a null `stored` get here. The call has to throw, so reaching the line
        // after it is itself the failure.
        try {
            extendedToReal6(row.wide);
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalError& error) {
            // The site is checked along with the number, so a 205 raised for some other reason
            // would not pass.
            EXPECT_EQ(error.number, 205);
            EXPECT_EQ(error.site, Site::Real6Overflow);
        }
    }
}

// A zero exponent byte overrides the other five, so neither leftover mantissa bits nor a lone sign
// bit may show up in the widened value.
TEST(Real6, ExponentByteZeroReadsAsPositiveZero) {
    for (const Real6& stored :
         {Real6{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}}, Real6{{0x00, 0x00, 0x00, 0x00, 0x00, 0x80}}}) {
        SCOPED_TRACE(hex(stored));
        EXPECT_EQ(real6ToExtended(stored), Extended{});
    }
}

// Widening loses nothing because 40 significant bits fit in 64, so narrowing must return the same
// six bytes. The exponent starts at 1 because with byte zero every pattern reads as zero and its
// other bytes could not come back.
TEST(Real6, EveryNonZeroPatternSurvivesTheRoundTrip) {
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int exponent = 1; exponent <= 255; ++exponent) {
        for (int i = 0; i < 400; ++i) {
            Real6 stored{{static_cast<std::uint8_t>(exponent)}};
            // The loop starts at 1 to keep the exponent byte set above. The distribution draws int
            // because the standard does not allow it to be instantiated for a byte type, hence the
            // cast.
            for (std::size_t k = 1; k < 6; ++k) stored.bytes[k] = static_cast<std::uint8_t>(byte(random));
            const Real6 back = extendedToReal6(real6ToExtended(stored));
            if (back != stored) {
                FAIL() << hex(stored) << " came back as " << hex(back);
            }
        }
    }
}

}  // namespace
}  // namespace tamro
