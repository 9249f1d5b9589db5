/*
 * Converts letter case and writes bytes as hex digits; the string forms copy their input and pass
 * each byte of the copy through the single-byte form.
 */
#include "base/text.h"

namespace tamro {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

}  // namespace

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowerAscii(c);
    return lower;
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = upperAscii(c);
    return upper;
}

void appendHex(std::string& out, std::uint8_t byte) {
    // For 0xE9 the high half is 14, 'E', and the low half 9, '9'.
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 15];
}

void appendLowerHex(std::string& out, std::uint8_t byte) {
    out += lowerAscii(HexDigits[byte >> 4]);
    out += lowerAscii(HexDigits[byte & 15]);
}

}  // namespace tamro
