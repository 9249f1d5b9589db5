// The one integer formatter: shortest digits, "-" for a negative value, no
// padding, and never a byte beyond the length it returns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "base/decimal.h"

namespace tamro {
namespace {

TEST(Decimal, Texts) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {9, "9"},
        {10, "10"},
        {-10, "-10"},
        {100, "100"},
        {32767, "32767"},
        {-32768, "-32768"},
        {65536, "65536"},
        {1000000007, "1000000007"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        // Where the digit count and the 32-bit steps change over.
        {999999999, "999999999"},
        {1000000000, "1000000000"},
        {4294967295, "4294967295"},
        {4294967296, "4294967296"},
        {-4294967296, "-4294967296"},
        {9999999999, "9999999999"},
        {10000000000, "10000000000"},
        {999999999999999999, "999999999999999999"},
        {1000000000000000000, "1000000000000000000"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalText(c.value), c.text);

        // putDecimal writes exactly the text, nothing after it.
        char room[DecimalRoom + 4];
        std::memset(room, '#', sizeof room);
        const std::size_t length = putDecimal(room, c.value);
        ASSERT_EQ(length, std::strlen(c.text));
        EXPECT_EQ(std::string(room, length), c.text);
        EXPECT_EQ(std::string(room + length, sizeof room - length), std::string(sizeof room - length, '#'));

        // appendDecimal adds to what is there.
        std::string line = "x=";
        appendDecimal(line, c.value);
        EXPECT_EQ(line, std::string("x=") + c.text);
    }
}

// Every 16-bit value, the range of a map's coordinates and origins: the
// text std::to_string gives, from either entry point.
TEST(Decimal, EveryInt16IsItsShortestText) {
    for (int v = -32768; v <= 32767; ++v) {
        const std::string expected = std::to_string(v);
        ASSERT_EQ(decimalText(v), expected);
        char room[DecimalRoom];
        ASSERT_EQ(std::string(room, putDecimal(room, v)), expected);
    }
}

}  // namespace
}  // namespace tamro
