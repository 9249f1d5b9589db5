#include "base/decimal.h"

namespace tamro {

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
