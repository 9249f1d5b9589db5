#include "mapout/map_writer.h"

#include <vector>

#include "geometry/box_corner.h"
#include "mapout/map_file.h"

namespace tamro {

namespace {

constexpr std::string_view FaceTail = " 0 0 0 1.0 1.0";

void appendSigned(std::string& out, std::int16_t value) {
    // Widened first, so -32768 has a positive magnitude.
    std::int32_t wide = value;
    if (wide < 0) {
        out += '-';
        wide = -wide;
    }
    char digits[5];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + wide % 10);
        wide /= 10;
    } while (wide != 0);
    while (n > 0) out += digits[--n];
}

void appendPoint(std::string& out, const Point& p) {
    out += "( ";
    appendSigned(out, p.x);
    out += ' ';
    appendSigned(out, p.y);
    out += ' ';
    appendSigned(out, p.z);
    out += " )";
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

void writeBrush(MapFile& file, const BrushRecord& brush, TrigCache& cache, std::string& line) {
    // The corners depend only on the brush: computed once for its six faces.
    const std::array<Point, 8> corners = brushCorners(brush, cache);
    file.writeLine("   {");
    for (const auto& face : FaceTable) {
        line.clear();
        line += "      ";
        appendPoint(line, corners[static_cast<std::size_t>(face[0] - 1)]);
        line += ' ';
        appendPoint(line, corners[static_cast<std::size_t>(face[1] - 1)]);
        line += ' ';
        appendPoint(line, corners[static_cast<std::size_t>(face[2] - 1)]);
        line += ' ';
        line += brush.texture.text();
        line += FaceTail;
        file.writeLine(line);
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
    for (std::size_t e = 0; e < static_cast<std::size_t>(level.entityCount); ++e) {
        writeEntityHead(file, decodeEntity(level.entityTable[e]), line);
        for (std::uint32_t i = groups.start[e]; i < groups.start[e + 1]; ++i) {
            writeBrush(file, decodeBrush(level.brushTable[groups.order[i]]), cache, line);
        }
        file.writeLine("}");
    }
    file.close();
}

}  // namespace tamro
