// Letter case of A..Z and a..z only, every other byte kept where it is; the
// hex digits of every byte.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace tamro {
namespace {

TEST(AsciiCase, OnlyTheLettersOfAToZChange) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string text(1, static_cast<char>(byte));
        const int upper = byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte;
        const int lower = byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte;
        ASSERT_EQ(upperAscii(text).size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(upperAscii(text)[0]), upper);
        EXPECT_EQ(lowerAscii(text), std::string(1, static_cast<char>(lower)));
        EXPECT_EQ(lowerAscii(static_cast<char>(byte)), static_cast<char>(lower));
    }
    // Every byte on its own place, a NUL included.
    EXPECT_EQ(upperAscii(std::string("Maps/e1\0m\xE9z", 10)), std::string("MAPS/E1\0M\xE9Z", 10));
    EXPECT_EQ(lowerAscii(std::string("MAPS/E1\0M\xC9Z", 10)), std::string("maps/e1\0m\xC9z", 10));
    EXPECT_EQ(upperAscii(""), "");
}

TEST(Hex, TwoDigitsOfAByte) {
    struct Case {
        std::uint8_t byte;
        const char* upper;
        const char* lower;
    };
    for (const Case& c : {Case{0x00, "00", "00"}, Case{0x0A, "0A", "0a"}, Case{0x9F, "9F", "9f"},
                          Case{0xE9, "E9", "e9"}, Case{0xFF, "FF", "ff"}}) {
        SCOPED_TRACE(c.upper);
        std::string upper = "x", lower = "#";
        appendHex(upper, c.byte);
        appendLowerHex(lower, c.byte);
        EXPECT_EQ(upper, std::string("x") + c.upper);
        EXPECT_EQ(lower, std::string("#") + c.lower);
    }
}

}  // namespace
}  // namespace tamro
