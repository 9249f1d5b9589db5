#include "mapout/map_writer.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/fatal.h"
#include "geometry/quick_rotation.h"
#include "mapout/face_lines.h"
#include "mapout/map_file.h"

namespace tamro {

namespace {

// The brush block. Its "   {" line goes out before the corners are
// computed, so a brush that fails leaves on disk what came before it; the
// six face lines and "   }" then go out as one piece.
void writeBrush(MapFile& file, const BrushRecord& brush) {
    file.writeLine("   {");
    const std::array<Point, 8> corners = quickBoxCorners(brush);
    std::array<char, BrushBlockRoom> block;
    const std::size_t n = putBrushBlock(block.data(), corners, brush.texture.text());
    file.writeLines(std::string_view(block.data(), n));
}

// The brushes of every entity in brush-file order, found in one pass over
// the brushes: their indices grouped by owner (a counting sort, which keeps
// the file order within an owner), entity e's run in
// order[start[e] .. start[e + 1]). An owner past the entities owns nothing
// that is written. Linear in both counts, where a scan of the whole brush
// table per entity is not.
struct OwnedBrushes {
    std::vector<std::size_t> order;
    std::vector<std::size_t> start;
};

OwnedBrushes ownedBrushes(const LevelData& level) {
    OwnedBrushes owned;
    owned.start.assign(level.entityCount() + 1, 0);
    for (const BrushRecord& brush : level.brushTable) {
        if (brush.ownerEntity < level.entityCount()) ++owned.start[brush.ownerEntity + 1u];
    }
    for (std::size_t e = 1; e < owned.start.size(); ++e) owned.start[e] += owned.start[e - 1];
    owned.order.resize(owned.start.back());
    std::vector<std::size_t> next(owned.start.begin(), owned.start.end() - 1);
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        const std::size_t owner = level.brushTable[i].ownerEntity;
        if (owner < level.entityCount()) owned.order[next[owner]++] = i;
    }
    return owned;
}

// "{", the key lines and the origin line of an entity, each with CR LF: at
// most 3 + 6 * 53 + 34 bytes, the origin line being at its longest
// ' "origin" "-32768 -32768 -32768"'. Gathered in one array and handed on
// as one piece, which hands the file the same bytes at the same moments as
// line by line.
constexpr std::size_t EntityHeadRoom = 3 + KeyLineCount * (1 + KeyLineRoom + 2) + 34;

std::size_t putEntityHead(char* out, const EntityRecord& entity) {
    std::size_t n = 0;
    const auto put = [&](std::string_view text) {
        std::memcpy(out + n, text.data(), text.size());
        n += text.size();
    };
    put("{\r\n");
    for (const LengthText<KeyLineRoom>& key : entity.keyLines) {
        if (key.text().empty()) continue;
        put(" ");
        put(key.text());
        put("\r\n");
    }
    if (entity.originFlag == 1) {
        put(" \"origin\" \"");
        n += putDecimal(out + n, entity.originX);
        put(" ");
        n += putDecimal(out + n, entity.originY);
        put(" ");
        n += putDecimal(out + n, entity.originZ);
        put("\"\r\n");
    }
    return n;
}

void writeEntity(MapFile& file, const LevelData& level, const OwnedBrushes& owned, std::size_t index) {
    std::array<char, EntityHeadRoom> head;
    file.writeLines(std::string_view(head.data(), putEntityHead(head.data(), level.entityTable[index])));
    for (std::size_t k = owned.start[index]; k < owned.start[index + 1]; ++k) {
        writeBrush(file, level.brushTable[owned.order[k]]);
    }
    file.writeLine("}");
}

}  // namespace

std::string signedText(std::int16_t value) { return decimalText(value); }

std::string faceLines(const std::array<Point, 8>& corners, std::string_view texture) {
    std::string lines;
    for (const auto& face : FaceTable) {
        lines += "      ";
        for (const std::int32_t cornerNumber : face) {
            lines += cornerText(corners[static_cast<std::size_t>(cornerNumber - 1)]);
            lines += ' ';
        }
        lines += texture;
        lines += FaceTail;
        lines += "\r\n";
    }
    return lines;
}

std::string cornerText(const Point& corner) {
    char text[CornerRoom];
    return std::string(text, putCorner(text, corner));
}

void writeMap(const LevelData& level, const std::string& outputName) {
    MapFile file(outputName);
    const OwnedBrushes owned = ownedBrushes(level);
    for (std::size_t e = 0; e < level.entityCount(); ++e) writeEntity(file, level, owned, e);
    file.close();
}

}  // namespace tamro
