/*
 * Builds the report's text and picks the output name. Counts pass through low16 and unsignedText,
 * names through upperText; lines holding a name are cut last, so a very long one loses its count.
 */
#include "driver/text.h"

namespace tamro {

namespace {

constexpr std::size_t LineRoom = 255;

std::string cut(std::string line) {
    if (line.size() > LineRoom) line.resize(LineRoom);
    return line;
}

// The report prints the low 16 bits of a count, read as unsigned.
std::uint16_t low16(std::int32_t count) {
    // 65537 prints as 1, and -1 as 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(count) & 0xFFFFu);
}

}  // namespace

std::string unsignedText(std::uint16_t value) {
    // Five digits hold the largest value, 65535. They are stored lowest first, 407 as 7, 0, 4, and
    // read back from the end.
    char digits[5];
    int n = 0;
    // The test comes after the first digit, so that 0 gives "0", not an empty text.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value = static_cast<std::uint16_t>(value / 10);
    } while (value != 0);
    std::string text;
    while (n > 0) text += digits[--n];
    return text;
}

std::string upperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') c = static_cast<char>(byte - 0x20);
    }
    return upper;
}

std::string outputName(const std::vector<std::string>& args) {
    // With no arguments at all, at(0) throws std::out_of_range.
    std::string name = args.size() >= 2 ? args[1] : args.at(0) + ".map";
    if (name.find('.') == std::string::npos) name += ".map";
    return name;
}

std::array<std::string, 5> reportLines(std::string_view baseName, std::int32_t brushCount,
                                       std::int32_t entityCount, std::string_view outputName) {
    const std::string base = upperText(baseName);
    return {
        std::string("TAMRO - Brannockhille"),
        std::string(21, '-'),
        cut(base + ".K_B: " + unsignedText(low16(brushCount)) + " brushes read."),
        cut(base + ".K_E: " + unsignedText(low16(entityCount)) + " entities read."),
        cut("Writing: " + upperText(outputName)),
    };
}

}  // namespace tamro
