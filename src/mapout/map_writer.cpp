#include "mapout/map_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "driver/fatal.h"
#include "geometry/box_corner.h"
#include "mapout/map_file.h"

namespace tamro {

namespace {

constexpr std::string_view FaceTail = " 0 0 0 1.0 1.0";

// Decimal digits of a 16-bit value at `out`, "-" first when negative;
// returns the number of characters (1 to 6).
std::size_t putSigned(char* out, std::int16_t value) {
    std::size_t n = 0;
    std::int32_t wide = value;  // widened first, so -32768 has a positive magnitude
    if (wide < 0) {
        out[n++] = '-';
        wide = -wide;
    }
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + wide % 10);
        wide /= 10;
    } while (wide != 0);
    while (count > 0) out[n++] = digits[--count];
    return n;
}

// "( X Y Z )", at most 24 characters.
struct PointText {
    std::array<char, 24> text{};
    std::size_t length = 0;
};

PointText pointText(const Point& p) {
    PointText t;
    char* out = t.text.data();
    std::size_t n = 0;
    out[n++] = '(';
    out[n++] = ' ';
    n += putSigned(out + n, p.x);
    out[n++] = ' ';
    n += putSigned(out + n, p.y);
    out[n++] = ' ';
    n += putSigned(out + n, p.z);
    out[n++] = ' ';
    out[n++] = ')';
    t.length = n;
    return t;
}

void appendSigned(std::string& out, std::int16_t value) {
    char digits[6];
    out.append(digits, putSigned(digits, value));
}

void appendPoint(std::string& out, const Point& p) {
    const PointText t = pointText(p);
    out.append(t.text.data(), t.length);
}

// The brushes of each entity in brush-file order, found in one pass over the
// brush table instead of one pass per entity. Brushes whose owner is not a
// loaded entity are left out.
struct BrushesByOwner {
    std::vector<std::uint32_t> start;   // entity e owns order[start[e] .. start[e+1])
    std::vector<std::uint32_t> order;
};

BrushesByOwner groupBrushes(const LevelData& level) {
    const auto entities = static_cast<std::size_t>(level.entityCount);
    BrushesByOwner groups;
    groups.start.assign(entities + 1, 0);
    std::vector<std::uint16_t> owners(static_cast<std::size_t>(level.brushCount));
    for (std::size_t b = 0; b < owners.size(); ++b) {
        const BrushSlot& slot = level.brushTable[b];
        owners[b] = static_cast<std::uint16_t>(slot[30] | slot[31] << 8);  // ownerEntity
        if (owners[b] < entities) ++groups.start[owners[b] + 1];
    }
    for (std::size_t e = 0; e < entities; ++e) groups.start[e + 1] += groups.start[e];
    groups.order.resize(groups.start[entities]);
    std::vector<std::uint32_t> next(groups.start.begin(), groups.start.end() - 1);
    for (std::size_t b = 0; b < owners.size(); ++b) {
        if (owners[b] < entities) groups.order[next[owners[b]]++] = static_cast<std::uint32_t>(b);
    }
    return groups;
}

void writeEntityHead(MapFile& file, const EntityRecord& entity, std::string& line) {
    file.writeLine("{");
    for (const LengthText<KeyLineRoom>& key : entity.keyLines) {
        if (key.text().empty()) continue;
        line.clear();
        line += " ";
        line += key.text();
        file.writeLine(line);
    }
    if (entity.originFlag == 1) {
        line.clear();
        line += " \"origin\" \"";
        appendSigned(line, entity.originX);
        line += ' ';
        appendSigned(line, entity.originY);
        line += ' ';
        appendSigned(line, entity.originZ);
        line += '"';
        file.writeLine(line);
    }
}

void writeBrush(MapFile& file, const BrushRecord& brush, const std::array<Point, 8>& corners) {
    // The corners are put into text once for the six faces, which name 18
    // points among the 8 corners.
    std::array<PointText, 8> texts;
    for (std::size_t k = 0; k < corners.size(); ++k) texts[k] = pointText(corners[k]);
    const std::string_view texture = brush.texture.text();
    file.writeLine("   {");
    // The longest face line: 6 + 3 * 24 + 3 + 17 + 14 = 112 characters.
    std::array<char, 6 + 3 * 24 + 3 + TextureRoom + FaceTail.size()> line;
    for (const auto& face : FaceTable) {
        std::size_t n = 0;
        const auto put = [&line, &n](std::string_view piece) {
            std::memcpy(line.data() + n, piece.data(), piece.size());
            n += piece.size();
        };
        put("      ");
        for (std::size_t i = 0; i < face.size(); ++i) {
            const PointText& t = texts[static_cast<std::size_t>(face[i] - 1)];
            put(std::string_view(t.text.data(), t.length));
            put(" ");
        }
        put(texture);
        put(FaceTail);
        file.writeLine(std::string_view(line.data(), n));
    }
    file.writeLine("   }");
}

}  // namespace

std::string signedText(std::int16_t value) {
    std::string text;
    appendSigned(text, value);
    return text;
}

std::string cornerText(const LevelData& level, std::int32_t brushIndex, std::int32_t cornerNumber) {
    const Point p{boxCorner(level, brushIndex, cornerNumber, 1),
                  boxCorner(level, brushIndex, cornerNumber, 2),
                  boxCorner(level, brushIndex, cornerNumber, 3)};
    std::string text;
    appendPoint(text, p);
    return text;
}

void writeMap(const LevelData& level, const std::string& outputName) {
    MapFile file(outputName);
    const BrushesByOwner groups = groupBrushes(level);
    TrigCache cache;
    std::string line;
    line.reserve(MapBufferSize);
    // Corners are computed for a batch of brushes at a time, in writing
    // order, away from the writes: between system calls the arithmetic would
    // run with cold caches and branch predictors, and take twice as long.
    constexpr std::size_t Batch = 512;
    const std::size_t total = groups.order.size();
    std::vector<BrushRecord> brushes(std::min(Batch, total));
    std::vector<std::array<Point, 8>> corners(brushes.size());
    std::size_t batchStart = 0, ready = 0;  // order[batchStart, ready) is computed
    for (std::size_t e = 0; e < static_cast<std::size_t>(level.entityCount); ++e) {
        writeEntityHead(file, decodeEntity(level.entityTable[e]), line);
        for (std::size_t p = groups.start[e]; p < groups.start[e + 1]; ++p) {
            if (p >= ready) {
                batchStart = ready = p;
                const std::size_t end = std::min(total, p + Batch);
                for (std::size_t i = 0; batchStart + i < end; ++i, ++ready) {
                    brushes[i] = decodeBrush(level.brushTable[groups.order[batchStart + i]]);
                    if (i == 0) {
                        corners[i] = brushCorners(brushes[i], cache);  // its failure ends the run now
                        continue;
                    }
                    // A later brush that fails (fatal error 207) ends the batch
                    // before it; it fails again when its turn comes, after
                    // the text before it has gone out as it always does.
                    try {
                        corners[i] = brushCorners(brushes[i], cache);
                    } catch (const FatalError&) {
                        break;
                    }
                }
            }
            writeBrush(file, brushes[p - batchStart], corners[p - batchStart]);
        }
        file.writeLine("}");
    }
    file.close();
}

}  // namespace tamro
