// The one integer formatter of the program: shortest decimal text, "-" before
// a negative value, no plus sign, no padding, "0" for zero. Bytes, no locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamro {

// Room for the longest text, "-9223372036854775808".
inline constexpr std::size_t DecimalRoom = 20;

// Writes the text of `value` at `out`, which must have room for it
// (DecimalRoom bytes always do), and returns its length.
std::size_t putDecimal(char* out, std::int64_t value);

void appendDecimal(std::string& out, std::int64_t value);

std::string decimalText(std::int64_t value);

// A count with its noun, singular for 1 alone: "1 brush", "0 brushes".
std::string countText(std::size_t count, std::string_view one, std::string_view many);

}  // namespace tamro
