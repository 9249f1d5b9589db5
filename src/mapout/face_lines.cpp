// Why these are the bytes of faceLines.
//
// faceLines builds each line from the same pieces in the same order: six
// spaces; for each corner of the FaceTable row, cornerText ("(", then " "
// and signedText for X, Y and Z, then " )") and a space; the texture; the
// tail; CR LF. Here each corner's text is made once into a small array and
// copied where the rows name it, which changes nothing, since cornerText
// depends on the corner alone. signedText is the shortest decimal text of a
// 16-bit value with "-" before a negative one; putSigned16 gives the same:
// the magnitude (at most 32768, taken in 32 bits so that -32768 has one)
// has as many digits as the first power of ten above it shows, and they are
// filled in from the right, two at a time from the table of "00".."99",
// the last one alone when one digit is left, so no leading zero stands and
// 0 is "0". The lines are at most 114 bytes
// each, so FaceLinesRoom holds all six; the brush block adds the 6 bytes of
// "   }" and CR LF after them, so BrushBlockRoom holds the whole block. A
// brush whose 24 corner coordinates all have six characters (-32768..-10000)
// and whose texture has 17 bytes fills both exactly.
#include "mapout/face_lines.h"

#include <cstdint>
#include <cstring>

#include "geometry/box_faces.h"

namespace tamro {

namespace {

constexpr char TwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::string_view Tail = " 0 0 0 1.0 1.0\r\n";
constexpr std::string_view BlockEnd = "   }\r\n";
static_assert(FaceLinesRoom + BlockEnd.size() == BrushBlockRoom);

std::size_t putSigned16(char* out, std::int16_t value) {
    std::size_t n = 0;
    std::uint32_t magnitude = static_cast<std::uint32_t>(value < 0 ? -std::int32_t{value} : std::int32_t{value});
    if (value < 0) out[n++] = '-';
    const std::size_t length = magnitude < 10      ? 1
                               : magnitude < 100   ? 2
                               : magnitude < 1000  ? 3
                               : magnitude < 10000 ? 4
                                                   : 5;
    char* end = out + n + length;
    while (magnitude >= 100) {
        end -= 2;
        std::memcpy(end, TwoDigits + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        std::memcpy(end - 2, TwoDigits + 2 * magnitude, 2);
    } else {
        end[-1] = static_cast<char>('0' + magnitude);
    }
    return n + length;
}

std::size_t putCorner(char* out, const Point& p) {
    std::size_t n = 0;
    out[n++] = '(';
    out[n++] = ' ';
    n += putSigned16(out + n, p.x);
    out[n++] = ' ';
    n += putSigned16(out + n, p.y);
    out[n++] = ' ';
    n += putSigned16(out + n, p.z);
    out[n++] = ' ';
    out[n++] = ')';
    return n;
}

}  // namespace

std::size_t putFaceLines(char* out, const std::array<Point, 8>& corners, std::string_view texture) {
    std::array<std::array<char, 24>, 8> texts;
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
        std::memcpy(out + n, Tail.data(), Tail.size());
        n += Tail.size();
    }
    return n;
}

std::size_t putBrushBlock(char* out, const std::array<Point, 8>& corners, std::string_view texture) {
    const std::size_t n = putFaceLines(out, corners, texture);
    std::memcpy(out + n, BlockEnd.data(), BlockEnd.size());
    return n + BlockEnd.size();
}

}  // namespace tamro
