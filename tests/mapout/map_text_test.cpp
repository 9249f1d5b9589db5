// The writer's corner points; their numbers are the integer formatter's
// (tests/base/decimal_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "mapout/map_writer.h"

namespace tamro {
namespace {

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
