// The driver's texts: the refusal lines, the map file's name and the five
// report lines. Bytes throughout; no locale.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamro {

inline constexpr std::string_view NoNameLine = "specify file (without extension) to process";
inline constexpr std::string_view DotInNameLine = "specify file (WITHOUT EXTENSION) to process";

// Decimal digits of a count: no sign, no padding, "0" for zero.
std::string unsignedText(std::size_t value);

// The map file's name: the second argument if there is one, else the base
// name + ".map"; ".map" is appended when the result holds no "." at all.
std::string outputName(const std::vector<std::string>& args);

// The five report lines, without line ends; each cut at 255 bytes. The
// counts are shown whole, also beyond the level format's capacities (651 brushes, 101 entities).
std::array<std::string, 5> reportLines(std::string_view baseName, std::size_t brushCount, std::size_t entityCount,
                                       std::string_view outputName);

}  // namespace tamro
