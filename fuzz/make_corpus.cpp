// Writes the fuzzer's seed levels into DIR, one file each, in the fuzzer's
// input form: the brush file's length (two bytes, low byte first), the brush
// file, the entity file. Built from the test builder's readable fields.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/level_builder.h"

namespace {

using namespace tamro;
using namespace tamro::test;

std::string seed(const std::string& brushes, const std::string& entities) {
    const auto length = static_cast<unsigned>(brushes.size());
    std::string bytes;
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8 & 0xFF);
    return bytes + brushes + entities;
}

std::string seed(const std::vector<BrushRecord>& brushes, const std::vector<EntityRecord>& entities) {
    return seed(brushFileBytes(brushes), entityFileBytes(entities));
}

// One door with one wooden brush: the smallest level with every kind of line.
std::string door() {
    EntityRecord entity = test::entity({R"("classname" "door")", "", R"("speed" "100")"});
    entity.originFlag = 1;
    entity.originX = 128;
    entity.originY = -64;
    const BrushRecord brush{.centerX = 128,
                            .centerY = -64,
                            .centerZ = 24,
                            .halfExtentX = 32,
                            .halfExtentY = 16,
                            .halfExtentZ = 8,
                            .texture = texture("wood1")};
    return seed(std::vector<BrushRecord>{brush}, std::vector<EntityRecord>{entity});
}

std::string example() {
    const ExampleLevel level = exampleLevel();
    return seed(level.brushes, level.entities);
}

// Fields at their edges: an owner past the entities, origin flags other than
// 1, extreme coordinates, lengths above the room, an angle too large to turn by.
std::string edges() {
    EntityRecord world = entity({R"("classname" "worldspawn")"});
    world.originFlag = 2;
    EntityRecord far = entity({});
    far.originFlag = 1;
    far.originX = -32768;
    far.originY = 32767;
    far.keyLines[5].length = 255;
    BrushRecord wrapped{.centerX = 32767,
                        .centerY = -32768,
                        .halfExtentX = -32768,
                        .halfExtentY = 1,
                        .halfExtentZ = 0,
                        .ownerEntity = 1,
                        .texture = texture("")};
    wrapped.texture.length = 18;
    BrushRecord stray{
        .halfExtentX = 8, .halfExtentY = 8, .halfExtentZ = 8, .ownerEntity = 65535, .texture = texture("stray")};
    BrushRecord turned{.halfExtentX = 64,
                       .halfExtentY = 32,
                       .halfExtentZ = 16,
                       .angleX = real6(90),
                       .angleY = real6(-45),
                       .angleZ = real6(1e-3),
                       .texture = texture("metal2")};
    BrushRecord huge = turned;
    huge.angleY = real6Bytes(0xC7, 0, 0, 0, 0, 0);
    huge.ownerEntity = 1;
    return seed(std::vector<BrushRecord>{turned, wrapped, stray, huge}, std::vector<EntityRecord>{world, far});
}

// Boxes turned by whole quarter turns about every axis, which turn exactly.
std::string quarterTurns() {
    std::vector<BrushRecord> brushes;
    const double angles[][3] = {{90, 0, 0}, {0, 180, 0}, {0, 0, -270}, {720, -90, 450}, {-720, 360, 90}};
    for (const auto& a : angles) {
        brushes.push_back(BrushRecord{.centerX = 300,
                                      .centerY = -200,
                                      .centerZ = 40,
                                      .halfExtentX = 64,
                                      .halfExtentY = 32,
                                      .halfExtentZ = -16,
                                      .angleX = real6(a[0]),
                                      .angleY = real6(a[1]),
                                      .angleZ = real6(a[2]),
                                      .texture = texture("crate")});
    }
    return seed(brushes, std::vector<EntityRecord>{entity({R"("classname" "func_group")"})});
}

// Large boxes at odd angles: turned coordinates far from the centre, wrapped
// past 16 bits, and small angles whose turn moves a corner by about one.
std::string largeTurns() {
    struct Turned {
        std::int16_t hx, hy, hz;
        double ax, ay, az;
    };
    const Turned turned[] = {{30000, 30000, 0, 0, 0, 45},        {32767, -32767, 32767, 13.7, -101.25, 7e-4},
                             {-32768, 12345, -9, 1e-4, 33.3, 0}, {20000, 20000, 20000, 179.99, 89.999, -0.001},
                             {5, 5, 5, 5.4763967251565, 0, 0},   {1024, -2048, 4096, 1e6, -1e9, 3e12}};
    std::vector<BrushRecord> brushes;
    for (const Turned& t : turned) {
        brushes.push_back(BrushRecord{.centerX = -1000,
                                      .centerY = 32000,
                                      .centerZ = 7,
                                      .halfExtentX = t.hx,
                                      .halfExtentY = t.hy,
                                      .halfExtentZ = t.hz,
                                      .angleX = real6(t.ax),
                                      .angleY = real6(t.ay),
                                      .angleZ = real6(t.az),
                                      .texture = texture("rock")});
    }
    return seed(brushes, std::vector<EntityRecord>{entity({R"("classname" "worldspawn")"})});
}

// The longest brush blocks: every corner coordinate six characters and a
// texture of 17 bytes, once with a length byte above the room.
std::string longestBlocks() {
    const BrushRecord spread{.centerX = -20000,
                             .centerY = -20000,
                             .centerZ = -20000,
                             .halfExtentX = 5000,
                             .halfExtentY = 5000,
                             .halfExtentZ = 5000,
                             .texture = texture("AAAAAAAAAAAAAAAAA")};
    BrushRecord corner{
        .centerX = -32768, .centerY = -32768, .centerZ = -32768, .texture = texture("BBBBBBBBBBBBBBBBB")};
    corner.texture.length = 255;
    return seed(std::vector<BrushRecord>{spread, corner},
                std::vector<EntityRecord>{entity({R"("classname" "worldspawn")"})});
}

// Two whole entities and a cut-short third.
std::string cutShort() {
    const std::string entities =
        entityFileBytes({entity({R"("classname" "worldspawn")"}), entity({R"("classname" "light")"})});
    const BrushRecord brush{.halfExtentX = 16, .halfExtentY = 16, .halfExtentZ = 16, .texture = texture("wall1")};
    return seed(brushFileBytes({brush}), entities + entities.substr(0, 40));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::pair<const char*, std::string> seeds[] = {{"door", door()},
                                                         {"example", example()},
                                                         {"edges", edges()},
                                                         {"quarter-turns", quarterTurns()},
                                                         {"large-turns", largeTurns()},
                                                         {"cut-short", cutShort()},
                                                         {"longest-blocks", longestBlocks()}};
    for (const auto& [name, bytes] : seeds) writeFile(dir / name, bytes);
    return 0;
}
