// Letter case the way level names and texture names have it: A..Z and a..z
// only; every other byte, 0x80..0xFF included, is kept. No locale. And the
// hex digits of a byte, from one table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamro {

std::string lowerAscii(std::string_view text);
std::string upperAscii(std::string_view text);

// One byte's case, for a caller that compares byte by byte.
char lowerAscii(char c);

// The two hex digits of `byte`, upper case ("E9"), appended to `out`; lower
// case ("e9") as a colour is written.
void appendHex(std::string& out, std::uint8_t byte);
void appendLowerHex(std::string& out, std::uint8_t byte);

}  // namespace tamro
