/*
 * Builds the converter's texts from its arguments and the level's counts, without writing anything
 * itself.
 */
#include "driver/report.h"

#include <cstdint>

#include "base/decimal.h"
#include "base/text.h"

namespace tamro {

namespace {

constexpr std::size_t LineRoom = 255;

// Counts bytes of the finished line, so a very long base name can push the count off the end.
std::string cut(std::string line) {
    if (line.size() > LineRoom) line.resize(LineRoom);
    return line;
}

}  // namespace

std::string unsignedText(std::size_t value) {
    // A count of records in memory is far below 2^63.
    return decimalText(static_cast<std::int64_t>(value));
}

std::string outputName(const std::vector<std::string>& args) {
    // at(0) throws on an empty list, so callers need at least the base name.
    std::string name = args.size() >= 2 ? args[1] : args.at(0) + ".map";
    // A dot in a folder counts too: "out" becomes "out.map", but "../out" stays as it is.
    if (name.find('.') == std::string::npos) name += ".map";
    return name;
}

std::array<std::string, 5> reportLines(std::string_view baseName, std::size_t brushCount, std::size_t entityCount,
                                       std::string_view outputName) {
    const std::string base = upperAscii(baseName);
    return {
        std::string("TAMRO - Brannockhille"),
        std::string(21, '-'),
        cut(base + ".K_B: " + unsignedText(brushCount) + " brushes read."),
        cut(base + ".K_E: " + unsignedText(entityCount) + " entities read."),
        cut("Writing: " + upperAscii(outputName)),
    };
}

}  // namespace tamro
