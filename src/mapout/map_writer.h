// The text map: one block per entity in file order, holding its key lines,
// its origin line (originFlag 1 only) and the blocks of the brushes it owns
// in brush-file order, each brush as six face lines. CR LF after every line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "geometry/box_corner.h"
#include "geometry/box_faces.h"
#include "level/level_data.h"

namespace tamro {

// Decimal text of a 16-bit value: "-" before a negative one, no padding.
std::string signedText(std::int16_t value);

// "( X Y Z )": the corner's coordinates, one space between and inside.
std::string cornerText(const Point& corner);

// The longest corner text, "( -32768 -32768 -32768 )".
inline constexpr std::size_t CornerRoom = 24;

// Writes cornerText(corner) at `out` (CornerRoom bytes always do) and
// returns its length. Inline, as putDecimal: the writer puts 8 a brush.
inline std::size_t putCorner(char* out, const Point& corner) {
    std::size_t n = 0;
    out[n++] = '(';
    for (const std::int16_t value : {corner.x, corner.y, corner.z}) {
        out[n++] = ' ';
        n += putDecimal(out + n, value);
    }
    out[n++] = ' ';
    out[n++] = ')';
    return n;
}

// What follows the texture on every face line: offsets, turn and scales.
inline constexpr std::string_view FaceTail = " 0 0 0 1.0 1.0";

// The six face lines of a brush with these corners and this texture, each
// followed by CR LF, as the rules make them: three corners, the texture, the
// fixed tail. The writer puts the same bytes with putFaceLines (face_lines.h).
std::string faceLines(const std::array<Point, 8>& corners, std::string_view texture);

// Creates `outputName` and writes the whole map; every failure is fatal.
// Whether the name may be written is the run's question (driver/kept_files.h).
void writeMap(const LevelData& level, const std::string& outputName);

}  // namespace tamro
