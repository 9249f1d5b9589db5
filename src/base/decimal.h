// The one integer formatter of the program: shortest decimal text, "-" before
// a negative value, no plus sign, no padding, "0" for zero. Bytes, no locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tamro {

// Room for the longest text, "-9223372036854775808".
inline constexpr std::size_t DecimalRoom = 20;

namespace decimal_detail {

// The digit pairs "00".."99": two digits from one division.
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace decimal_detail

// Writes the text of `value` at `out`, which must have room for it
// (DecimalRoom bytes always do), and returns its length. Inline: the map
// writer puts 24 of them a brush.
inline std::size_t putDecimal(char* out, std::int64_t value) {
    using decimal_detail::DigitPairs;
    std::size_t n = 0;
    // The magnitude in unsigned arithmetic, so the most negative value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        out[n++] = '-';
        magnitude = 0u - magnitude;
    }
    // As many digits as the first power of ten above the magnitude shows,
    // filled in from the right, so no leading zero stands and 0 is "0".
    // Each tenth taken off a magnitude above 32 bits is one digit more.
    std::size_t length = 0;
    std::uint64_t rest = magnitude;
    for (; rest > 0xFFFFFFFFu; rest /= 10) ++length;
    const auto top = static_cast<std::uint32_t>(rest);
    length += top < 10           ? 1
              : top < 100        ? 2
              : top < 1000       ? 3
              : top < 10000      ? 4
              : top < 100000     ? 5
              : top < 1000000    ? 6
              : top < 10000000   ? 7
              : top < 100000000  ? 8
              : top < 1000000000 ? 9
                                 : 10;
    char* end = out + n + length;
    while (magnitude > 0xFFFFFFFFu) {
        end -= 2;
        std::memcpy(end, DigitPairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    auto small = static_cast<std::uint32_t>(magnitude);
    while (small >= 100) {
        end -= 2;
        std::memcpy(end, DigitPairs + 2 * (small % 100), 2);
        small /= 100;
    }
    if (small >= 10) {
        std::memcpy(end - 2, DigitPairs + 2 * small, 2);
    } else {
        end[-1] = static_cast<char>('0' + small);
    }
    return n + length;
}

void appendDecimal(std::string& out, std::int64_t value);

std::string decimalText(std::int64_t value);

// A count with its noun, singular for 1 alone: "1 brush", "0 brushes".
std::string countText(std::size_t count, std::string_view one, std::string_view many);

}  // namespace tamro
