#include "base/decimal.h"

namespace tamro {

std::size_t putDecimal(char* out, std::int64_t value) {
    std::size_t n = 0;
    // The magnitude in unsigned arithmetic, so the most negative value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        out[n++] = '-';
        magnitude = 0u - magnitude;
    }
    // Digits are made from the right, then moved into place; 32-bit steps
    // while the magnitude fits, which is every value a map holds.
    char digits[DecimalRoom];
    std::size_t first = DecimalRoom;
    while (magnitude > 0xFFFFFFFFu) {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    std::uint32_t small = static_cast<std::uint32_t>(magnitude);
    do {
        digits[--first] = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small != 0);
    for (std::size_t i = first; i < DecimalRoom; ++i) out[n++] = digits[i];
    return n;
}

void appendDecimal(std::string& out, std::int64_t value) {
    char text[DecimalRoom];
    out.append(text, putDecimal(text, value));
}

std::string decimalText(std::int64_t value) {
    std::string text;
    appendDecimal(text, value);
    return text;
}

std::string countText(std::size_t count, std::string_view one, std::string_view many) {
    // A count of things in memory is far below 2^63.
    std::string text = decimalText(static_cast<std::int64_t>(count));
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

}  // namespace tamro
