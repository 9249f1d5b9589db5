// The writer's small texts: signed coordinates and corner points.
#include <gtest/gtest.h>

#include <string>

#include "mapout/map_writer.h"

namespace tamro {
namespace {

TEST(SignedText, EveryValueIsItsShortestDecimal) {
    for (std::int32_t v = -32768; v <= 32767; ++v) {
        const std::string expected = std::to_string(v);  // "-" only for negatives, no padding
        ASSERT_EQ(signedText(static_cast<std::int16_t>(v)), expected);
    }
}

TEST(CornerText, OneSpaceBetweenAndInside) {
    struct Case {
        Point corner;
        const char* text;
    };
    const Case cases[] = {
        {{96, -48, 32}, "( 96 -48 32 )"},
        {{0, 0, 0}, "( 0 0 0 )"},
        {{32767, -1, 10}, "( 32767 -1 10 )"},
        {{-32768, -32768, -32768}, "( -32768 -32768 -32768 )"},  // the longest, 24 characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cornerText(c.corner), c.text);
    }
}

}  // namespace
}  // namespace tamro
