/*
 * Rebuilds the text of a map straight from raw brush and entity records, so that tests can compare
 * a converter's output with it byte for byte. Each brush is first turned into a text block, kept
 * in file order. The entities are then written in order, and each takes in the blocks whose owner
 * field equals its own index. Record fields are reached by byte offset, so a change of record
 * layout has to be followed here by hand.
 */
#include "support/map_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "support/corner_reference.h"
#include "support/run_binary.h"

namespace tamro::test {

namespace {

// The cast wraps a value outside the 16-bit range: 40000 is written as -25536.
std::string signedText16(int value) { return std::to_string(static_cast<std::int16_t>(value)); }

// The eight corners of a brush: centre plus or minus the half-extents, 16-bit
// wrapped, when no angle has an exponent; else the reference's.
std::array<Point, 8> cornersOf(const BrushBytes& br) {
    using reference::i16At;
    // Testing the exponent bytes is enough: a Real6 whose exponent byte is zero counts as zero
    // whatever its other five bytes hold.
    if (br[12] == 0 && br[18] == 0 && br[24] == 0) {
        std::array<Point, 8> corners;
        for (std::size_t k = 0; k < 8; ++k) {
            std::int16_t axis[3];
            for (std::size_t a = 0; a < 3; ++a) {
                // The sum is made in int and then wrapped: centre 32000 plus half-extent 1000
                // gives 33000, which becomes -32536.
                axis[a] = reference::wrap16(i16At(&br[2 * a]) + reference::Signs[k][a] * i16At(&br[6 + 2 * a]));
            }
            corners[k] = Point{axis[0], axis[1], axis[2]};
        }
        return corners;
    }
    // Built at the first brush that has an angle and kept for later calls.
    static reference::Reference plain;
    const auto corners = plain.corners(reference::rawBrush(br));
    if (!corners) throw std::logic_error("the expected map of a brush that ends the run");
    return *corners;
}

std::string brushBlock(const BrushBytes& br) {
    // Three corner numbers for each face, counted from 1, hence the k - 1 where they are looked
    // up.
    static const int faces[6][3] = {{3, 2, 1}, {7, 3, 4}, {8, 4, 1}, {5, 1, 2}, {6, 2, 3}, {6, 7, 8}};
    const std::array<Point, 8> corners = cornersOf(br);
    // A length byte above 17 is cut to the field: 200 still takes only bytes 33 to 49.
    const std::string tex(reinterpret_cast<const char*>(&br[33]), std::min<std::size_t>(br[32], 17));
    std::string block = "   {\r\n";
    for (const auto& face : faces) {
        block += "     ";
        for (const int k : face) {
            const Point& p = corners[static_cast<std::size_t>(k - 1)];
            block += " ( " + std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' + std::to_string(p.z) + " )";
        }
        block += ' ' + tex + " 0 0 0 1.0 1.0\r\n";
    }
    return block + "   }\r\n";
}

template <std::size_t Size>
std::vector<std::array<std::uint8_t, Size>> records(const std::string& bytes) {
    std::vector<std::array<std::uint8_t, Size>> out(bytes.size() / Size);
    for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(out[i].data(), bytes.data() + i * Size, Size);
    return out;
}

}  // namespace

std::string expectedMap(const std::vector<BrushBytes>& brushes, const std::vector<EntityBytes>& entities) {
    using reference::i16At;
    // Blocks are made for all brushes before any entity is written, so a brush that no entity owns
    // can still throw.
    std::vector<std::string> blocks;
    for (const BrushBytes& br : brushes) blocks.push_back(brushBlock(br));
    std::string map;
    for (std::size_t e = 0; e < entities.size(); ++e) {
        const EntityBytes& en = entities[e];
        map += "{\r\n";
        for (std::size_t k = 0; k < 6; ++k) {
            // A key line is a length byte and 50 bytes of room, 51 in all: the last one has its
            // length at 262 and its text from 263 to 312.
            const std::size_t at = 7 + 51 * k;
            const std::size_t length = std::min<std::size_t>(en[at], 50);
            if (length == 0) continue;
            map += ' ';
            map.append(reinterpret_cast<const char*>(&en[at + 1]), length);
            map += "\r\n";
        }
        if (en[0] == 1) {
            map += " \"origin\" \"" + signedText16(i16At(&en[1])) + ' ' + signedText16(i16At(&en[3])) + ' ' +
                   signedText16(i16At(&en[5])) + "\"\r\n";
        }
        for (std::size_t b = 0; b < brushes.size(); ++b) {
            // The owner is stored low byte first: bytes 2 and 1 give 258. A brush whose owner is
            // past the last entity matches none and stays out of the map.
            if (static_cast<std::size_t>(brushes[b][30] | brushes[b][31] << 8) == e) map += blocks[b];
        }
        map += "}\r\n";
    }
    return map;
}

std::vector<BrushBytes> brushRecords(const std::string& fileBytes) { return records<BrushRecordSize>(fileBytes); }

std::vector<EntityBytes> entityRecords(const std::string& fileBytes) { return records<EntityRecordSize>(fileBytes); }

void expectSameMap(const std::string& actual, const std::string& expected) {
    if (actual == expected) return;
    std::size_t at = 0;
    std::size_t line = 1;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at++] == '\n') ++line;
    }
    const auto lineAt = [](const std::string& text, std::size_t from) {
        // The backward search starts one byte before the difference, so that a difference at a
        // line's own '\n' still shows that line: in "a\nb\n", position 3 finds the '\n' at 1 and
        // the line begins at 2.
        const std::size_t start = text.rfind('\n', from == 0 ? 0 : from - 1);
        const std::size_t begin = start == std::string::npos || from == 0 ? 0 : start + 1;
        return printable(text.substr(begin, text.find('\n', begin) - begin + 1));
    };
    ADD_FAILURE() << "maps differ at line " << line << " (sizes " << actual.size() << " and " << expected.size()
                  << ")\n  written:  " << lineAt(actual, at) << "\n  expected: " << lineAt(expected, at);
}

}  // namespace tamro::test
