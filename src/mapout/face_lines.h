// The six face lines of a brush block written into one array: the bytes of
// faceLines (map_writer.h), made with no string appends, for the writer's
// hot loop. Why the bytes are the same: face_lines.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "geometry/box_corner.h"

namespace tamro {

// Six lines of at most 6 + 3 * 25 + 17 + 14 + 2 bytes: indent, three
// corners of at most 24 bytes and a space each, a texture of at most 17
// bytes, the tail, CR LF.
inline constexpr std::size_t FaceLinesRoom = 6 * (6 + 3 * 25 + 17 + 14 + 2);

// The block after a brush's "   {" line: its six face lines and "   }" with
// CR LF, 6 bytes more than the lines.
inline constexpr std::size_t BrushBlockRoom = FaceLinesRoom + 6;

// Writes the lines at `out` (FaceLinesRoom bytes always do) and returns
// their length. `texture` holds at most 17 bytes.
std::size_t putFaceLines(char* out, const std::array<Point, 8>& corners, std::string_view texture);

// Writes the face lines and the closing "   }" line at `out` (BrushBlockRoom
// bytes always do) and returns their length.
std::size_t putBrushBlock(char* out, const std::array<Point, 8>& corners, std::string_view texture);

}  // namespace tamro
