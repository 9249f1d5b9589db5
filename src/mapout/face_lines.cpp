// Why these are the bytes of faceLines.
//
// faceLines builds each line from the same pieces in the same order: six
// spaces; for each corner of the FaceTable row, cornerText and a space; the
// texture; the tail; CR LF. Here each corner's text is made once, by
// putCorner, the writer behind cornerText, into a small array and copied
// where the rows name it, which changes nothing, since cornerText depends on
// the corner alone. The lines are at most 114 bytes
// each, so FaceLinesRoom holds all six; the brush block adds the 6 bytes of
// "   }" and CR LF after them, so BrushBlockRoom holds the whole block. A
// brush whose 24 corner coordinates all have six characters (-32768..-10000)
// and whose texture has 17 bytes fills both exactly.
#include "mapout/face_lines.h"

#include <cstdint>
#include <cstring>

#include "geometry/box_faces.h"
#include "mapout/map_writer.h"

namespace tamro {

namespace {

constexpr std::string_view BlockEnd = "   }\r\n";
static_assert(FaceLinesRoom + BlockEnd.size() == BrushBlockRoom);

}  // namespace

std::size_t putFaceLines(char* out, const std::array<Point, 8>& corners, std::string_view texture) {
    std::array<std::array<char, CornerRoom>, 8> texts;
    std::array<std::size_t, 8> lengths;
    for (std::size_t k = 0; k < corners.size(); ++k) lengths[k] = putCorner(texts[k].data(), corners[k]);
    std::size_t n = 0;
    for (const auto& face : FaceTable) {
        std::memcpy(out + n, "      ", 6);
        n += 6;
        for (const std::int32_t cornerNumber : face) {
            const auto k = static_cast<std::size_t>(cornerNumber - 1);
            std::memcpy(out + n, texts[k].data(), lengths[k]);
            n += lengths[k];
            out[n++] = ' ';
        }
        std::memcpy(out + n, texture.data(), texture.size());
        n += texture.size();
        std::memcpy(out + n, FaceTail.data(), FaceTail.size());
        n += FaceTail.size();
        out[n++] = '\r';
        out[n++] = '\n';
    }
    return n;
}

std::size_t putBrushBlock(char* out, const std::array<Point, 8>& corners, std::string_view texture) {
    const std::size_t n = putFaceLines(out, corners, texture);
    std::memcpy(out + n, BlockEnd.data(), BlockEnd.size());
    return n + BlockEnd.size();
}

}  // namespace tamro
