// The map writer seen from outside: levels written as real files, converted
// by the built binary, and the map file compared byte for byte with text
// written out by hand. Also the failures of the map file, and how the text
// reaches the file system (128-byte hand-overs, or one per line on a device).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_data.h"
#include "mapout/map_writer.h"
#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// Golden maps are written with LF in the source; the file has CR LF. The
// newline right after the opening R"map( only starts the text on its own line.
std::string crlf(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}


// `out` is the five report lines and then the fatal-error line for `number`.
void expectReportThenFatal(const std::string& out, const std::string& report, int number) {
    ASSERT_GE(out.size(), report.size()) << printable(out, true);
    EXPECT_EQ(printable(out.substr(0, report.size()), true), printable(report, true));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    const std::regex fatal(std::string("Runtime error ") + digits +
                           R"( at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
    EXPECT_TRUE(std::regex_match(out.substr(report.size()), fatal)) << printable(out, true);
}

struct Xyz {
    std::int16_t x, y, z;
};

BrushRecord box(Xyz centre, Xyz half, std::uint16_t owner, std::string_view tex) {
    return BrushRecord{.centerX = centre.x, .centerY = centre.y, .centerZ = centre.z,
                       .halfExtentX = half.x, .halfExtentY = half.y, .halfExtentZ = half.z,
                       .ownerEntity = owner, .texture = texture(tex)};
}

EntityRecord withOrigin(EntityRecord record, std::uint8_t flag, Xyz origin) {
    record.originFlag = flag;
    record.originX = origin.x;
    record.originY = origin.y;
    record.originZ = origin.z;
    return record;
}

// Readable and writable by anyone: the loader opens its files for update,
// also when the run has dropped root.
void writeOpenLevel(const fs::path& base, const std::vector<BrushRecord>& brushes,
                    const std::vector<EntityRecord>& entities) {
    writeLevel(base, brushes, entities);
    for (const char* ext : {".k_b", ".k_e"}) {
        fs::permissions(base.string() + ext,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
    }
}

// The level of the worked example: a door with one wooden box.
struct Level {
    std::vector<BrushRecord> brushes;
    std::vector<EntityRecord> entities;
};

Level doorLevel() {
    return {{box({128, -64, 24}, {32, 16, 8}, 0, "wood1")},
            {withOrigin(entity({R"("classname" "door")", "", R"("speed" "100")"}), 1,
                        {128, -64, 0})}};
}

const std::string DoorMap = crlf(R"map(
{
 "classname" "door"
 "speed" "100"
 "origin" "128 -64 0"
   {
      ( 160 -48 16 ) ( 160 -48 32 ) ( 96 -48 32 ) wood1 0 0 0 1.0 1.0
      ( 160 -80 16 ) ( 160 -48 16 ) ( 96 -48 16 ) wood1 0 0 0 1.0 1.0
      ( 96 -80 16 ) ( 96 -48 16 ) ( 96 -48 32 ) wood1 0 0 0 1.0 1.0
      ( 96 -80 32 ) ( 96 -48 32 ) ( 160 -48 32 ) wood1 0 0 0 1.0 1.0
      ( 160 -80 32 ) ( 160 -48 32 ) ( 160 -48 16 ) wood1 0 0 0 1.0 1.0
      ( 160 -80 32 ) ( 160 -80 16 ) ( 96 -80 16 ) wood1 0 0 0 1.0 1.0
   }
}
)map");

// The lines of `text`, each with its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// The worked example, byte for byte.

TEST(MapWriterRun, WorkedExampleByteForByte) {
    ASSERT_EQ(DoorMap.size(), 502u);
    ASSERT_EQ(linesOf(DoorMap).size(), 13u);

    TempDir dir;
    const Level level = doorLevel();
    writeLevel(dir / "door", level.brushes, level.entities);
    const RunResult result = runTamro(dir.path(), {"door"});

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(printable(result.out, true), printable(reportText("DOOR", 1, 1, "DOOR.MAP"), true));
    EXPECT_EQ(printable(readFile(dir / "door.map"), true), printable(DoorMap, true));
}

// ---------------------------------------------------------------------------
// Edge cases: each level converted by the binary, the whole map compared.

// A key line or texture whose length byte claims more than its room: the
// room is filled and the length set afterwards.
LengthText<KeyLineRoom> overlongKeyLine(std::string_view fifty, std::uint8_t length) {
    LengthText<KeyLineRoom> field = keyLine(fifty);
    field.length = length;
    return field;
}

BrushRecord overlongTexture(BrushRecord brush, std::uint8_t length) {
    brush.texture.length = length;
    return brush;
}

Level overlongLevel() {
    EntityRecord first = entity({});
    first.keyLines[0] = overlongKeyLine(R"("message" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")", 51);
    first.keyLines[5] = overlongKeyLine(R"("key6" "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy")", 255);
    // The record after an overlong field: its bytes must not leak into the text.
    return {{overlongTexture(box({1, 2, 3}, {0, 0, 0}, 0, "abcdefghijklmnopq"), 18),
             overlongTexture(box({4, 5, 6}, {0, 0, 0}, 1, "ABCDEFGHIJKLMNOPQ"), 255)},
            {first, entity({R"("classname" "second")"})}};
}

Level rotatedLevel() {
    const Real6 r0{};
    const Real6 r30 = real6Bytes(0x85, 0, 0, 0, 0, 0x70);
    const Real6 r45 = real6Bytes(0x86, 0, 0, 0, 0, 0x34);
    const Real6 r60 = real6Bytes(0x86, 0, 0, 0, 0, 0x70);
    const Real6 r90 = real6Bytes(0x87, 0, 0, 0, 0, 0x34);
    auto turned = [](BrushRecord b, Real6 ax, Real6 ay, Real6 az) {
        b.angleX = ax;
        b.angleY = ay;
        b.angleZ = az;
        return b;
    };
    return {{turned(box({100, 200, 300}, {64, 32, 16}, 0, "z90"), r0, r0, r90),
             turned(box({100, 200, 300}, {64, 32, 16}, 0, "xy90"), r90, r90, r0),
             turned(box({0, 0, 0}, {10, 10, 10}, 0, "cube"), r30, r45, r60)},
            {entity({R"("classname" "worldspawn")"})}};
}

TEST(MapWriterRun, EdgeCasesGiveTheWholeExpectedMap) {
    struct Case {
        const char* name;
        Level level;
        std::string expected;  // LF line ends here; CR LF in the file
        std::string existing = {};  // lvl.map before the run, when not empty
    };
    const Case cases[] = {
        {"an empty entity (its only brush has owner 65535)",
         {{box({0, 0, 0}, {1, 1, 1}, 65535, "x")}, {entity({})}},
         "{\n}\n"},
        {"key lines 1, 3 and 6 set, the others empty",
         {{box({0, 0, 0}, {1, 1, 1}, 1, "x")},
          {entity({R"("classname" "info_null")", "", R"("targetname" "t1")", "", "",
                   R"("spawnflags" "4")"})}},
         R"map(
{
 "classname" "info_null"
 "targetname" "t1"
 "spawnflags" "4"
}
)map"},
        // Spelled out: the key-line of three spaces gives a line of four.
        {"a key line of spaces",
         {{box({0, 0, 0}, {1, 1, 1}, 1, "x")}, {entity({R"("a" "b")", "   "})}},
         "{\n \"a\" \"b\"\n    \n}\n"},
        {"origin flags 0, 2 and 255 have no origin line; 1 has one, even at 0 0 0",
         {{box({0, 0, 0}, {1, 1, 1}, 4, "x")},
          {withOrigin(entity({R"("flag" "0")"}), 0, {1, 2, 3}),
           withOrigin(entity({R"("flag" "2")"}), 2, {4, 5, 6}),
           withOrigin(entity({R"("flag" "255")"}), 255, {7, 8, 9}),
           withOrigin(entity({R"("flag" "1")"}), 1, {0, 0, 0})}},
         R"map(
{
 "flag" "0"
}
{
 "flag" "2"
}
{
 "flag" "255"
}
{
 "flag" "1"
 "origin" "0 0 0"
}
)map"},
        // X: 32767 + 1 wraps to -32768; Y: -32768 - 1 wraps to 32767.
        {"-32768 and 32767 in the origin and in coordinates",
         {{box({32767, -32768, 0}, {1, 1, 32767}, 0, "ext")},
          {withOrigin(entity({R"("classname" "edge")"}), 1, {-32768, 32767, 0})}},
         R"map(
{
 "classname" "edge"
 "origin" "-32768 32767 0"
   {
      ( -32768 -32767 -32767 ) ( -32768 -32767 32767 ) ( 32766 -32767 32767 ) ext 0 0 0 1.0 1.0
      ( -32768 32767 -32767 ) ( -32768 -32767 -32767 ) ( 32766 -32767 -32767 ) ext 0 0 0 1.0 1.0
      ( 32766 32767 -32767 ) ( 32766 -32767 -32767 ) ( 32766 -32767 32767 ) ext 0 0 0 1.0 1.0
      ( 32766 32767 32767 ) ( 32766 -32767 32767 ) ( -32768 -32767 32767 ) ext 0 0 0 1.0 1.0
      ( -32768 32767 32767 ) ( -32768 -32767 32767 ) ( -32768 -32767 -32767 ) ext 0 0 0 1.0 1.0
      ( -32768 32767 32767 ) ( -32768 32767 -32767 ) ( 32766 32767 -32767 ) ext 0 0 0 1.0 1.0
   }
}
)map"},
        {"owners 7, 65535 and 3 in a level of three entities are left out",
         {{box({7, 7, 7}, {0, 0, 0}, 7, "seven"), box({1, 1, 1}, {0, 0, 0}, 1, "one"),
           box({9, 9, 9}, {0, 0, 0}, 65535, "max"), box({3, 3, 3}, {0, 0, 0}, 3, "three")},
          {entity({R"("e" "0")"}), entity({R"("e" "1")"}), entity({R"("e" "2")"})}},
         R"map(
{
 "e" "0"
}
{
 "e" "1"
   {
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
      ( 1 1 1 ) ( 1 1 1 ) ( 1 1 1 ) one 0 0 0 1.0 1.0
   }
}
{
 "e" "2"
}
)map"},
        // Brush file order: a(2) b(0) c(1) c2(1) d(0) e(2).
        {"brushes go to their owner's block in brush-file order",
         {{box({20, 0, 0}, {0, 0, 0}, 2, "a"), box({0, 1, 0}, {0, 0, 0}, 0, "b"),
           box({10, 0, 0}, {0, 0, 0}, 1, "c"), box({11, 0, 0}, {0, 0, 0}, 1, "c2"),
           box({0, 2, 0}, {0, 0, 0}, 0, "d"), box({21, 0, 0}, {0, 0, 0}, 2, "e")},
          {entity({R"("e" "0")"}), entity({R"("e" "1")"}), entity({R"("e" "2")"})}},
         R"map(
{
 "e" "0"
   {
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
      ( 0 1 0 ) ( 0 1 0 ) ( 0 1 0 ) b 0 0 0 1.0 1.0
   }
   {
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
      ( 0 2 0 ) ( 0 2 0 ) ( 0 2 0 ) d 0 0 0 1.0 1.0
   }
}
{
 "e" "1"
   {
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
      ( 10 0 0 ) ( 10 0 0 ) ( 10 0 0 ) c 0 0 0 1.0 1.0
   }
   {
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
      ( 11 0 0 ) ( 11 0 0 ) ( 11 0 0 ) c2 0 0 0 1.0 1.0
   }
}
{
 "e" "2"
   {
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
      ( 20 0 0 ) ( 20 0 0 ) ( 20 0 0 ) a 0 0 0 1.0 1.0
   }
   {
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
      ( 21 0 0 ) ( 21 0 0 ) ( 21 0 0 ) e 0 0 0 1.0 1.0
   }
}
)map"},
        {"an empty texture leaves two spaces before the tail",
         {{box({0, 0, 0}, {1, 1, 1}, 0, "")}, {entity({R"("classname" "worldspawn")"})}},
         R"map(
{
 "classname" "worldspawn"
   {
      ( 1 1 -1 ) ( 1 1 1 ) ( -1 1 1 )  0 0 0 1.0 1.0
      ( 1 -1 -1 ) ( 1 1 -1 ) ( -1 1 -1 )  0 0 0 1.0 1.0
      ( -1 -1 -1 ) ( -1 1 -1 ) ( -1 1 1 )  0 0 0 1.0 1.0
      ( -1 -1 1 ) ( -1 1 1 ) ( 1 1 1 )  0 0 0 1.0 1.0
      ( 1 -1 1 ) ( 1 1 1 ) ( 1 1 -1 )  0 0 0 1.0 1.0
      ( 1 -1 1 ) ( 1 -1 -1 ) ( -1 -1 -1 )  0 0 0 1.0 1.0
   }
}
)map"},
        // A half-extent of -32768 negates to itself: both X values coincide.
        {"zero and negative half-extents are written as they come",
         {{box({10, 20, 30}, {0, -16, 8}, 0, "flat"), box({0, 0, 0}, {-32768, 4, -2}, 0, "mirror")},
          {entity({R"("classname" "worldspawn")"})}},
         R"map(
{
 "classname" "worldspawn"
   {
      ( 10 4 22 ) ( 10 4 38 ) ( 10 4 38 ) flat 0 0 0 1.0 1.0
      ( 10 36 22 ) ( 10 4 22 ) ( 10 4 22 ) flat 0 0 0 1.0 1.0
      ( 10 36 22 ) ( 10 4 22 ) ( 10 4 38 ) flat 0 0 0 1.0 1.0
      ( 10 36 38 ) ( 10 4 38 ) ( 10 4 38 ) flat 0 0 0 1.0 1.0
      ( 10 36 38 ) ( 10 4 38 ) ( 10 4 22 ) flat 0 0 0 1.0 1.0
      ( 10 36 38 ) ( 10 36 22 ) ( 10 36 22 ) flat 0 0 0 1.0 1.0
   }
   {
      ( -32768 4 2 ) ( -32768 4 -2 ) ( -32768 4 -2 ) mirror 0 0 0 1.0 1.0
      ( -32768 -4 2 ) ( -32768 4 2 ) ( -32768 4 2 ) mirror 0 0 0 1.0 1.0
      ( -32768 -4 2 ) ( -32768 4 2 ) ( -32768 4 -2 ) mirror 0 0 0 1.0 1.0
      ( -32768 -4 -2 ) ( -32768 4 -2 ) ( -32768 4 -2 ) mirror 0 0 0 1.0 1.0
      ( -32768 -4 -2 ) ( -32768 4 -2 ) ( -32768 4 2 ) mirror 0 0 0 1.0 1.0
      ( -32768 -4 -2 ) ( -32768 -4 2 ) ( -32768 -4 2 ) mirror 0 0 0 1.0 1.0
   }
}
)map"},
        // Lengths 51 and 255 for key lines, 18 and 255 for textures.
        {"length bytes above the room take the whole room and nothing more",
         overlongLevel(),
         R"map(
{
 "message" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
 "key6" "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
   {
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
      ( 1 2 3 ) ( 1 2 3 ) ( 1 2 3 ) abcdefghijklmnopq 0 0 0 1.0 1.0
   }
}
{
 "classname" "second"
   {
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
      ( 4 5 6 ) ( 4 5 6 ) ( 4 5 6 ) ABCDEFGHIJKLMNOPQ 0 0 0 1.0 1.0
   }
}
)map"},
        // Corners as listed for these boxes in the geometry's worked examples:
        // (0,0,90) and (90,90,0) on centre (100,200,300), half (64,32,16);
        // the cube of half 10 at (30,45,60).
        {"rotated boxes take their corners in face-table order",
         rotatedLevel(),
         R"map(
{
 "classname" "worldspawn"
   {
      ( 68 264 284 ) ( 68 264 316 ) ( 68 136 316 ) z90 0 0 0 1.0 1.0
      ( 132 264 284 ) ( 68 264 284 ) ( 68 136 284 ) z90 0 0 0 1.0 1.0
      ( 132 136 284 ) ( 68 136 284 ) ( 68 136 316 ) z90 0 0 0 1.0 1.0
      ( 132 136 316 ) ( 68 136 316 ) ( 68 264 316 ) z90 0 0 0 1.0 1.0
      ( 132 264 316 ) ( 68 264 316 ) ( 68 264 284 ) z90 0 0 0 1.0 1.0
      ( 132 264 316 ) ( 132 264 284 ) ( 132 136 284 ) z90 0 0 0 1.0 1.0
   }
   {
      ( 68 216 364 ) ( 68 184 364 ) ( 68 184 236 ) xy90 0 0 0 1.0 1.0
      ( 132 216 364 ) ( 68 216 364 ) ( 68 216 236 ) xy90 0 0 0 1.0 1.0
      ( 132 216 236 ) ( 68 216 236 ) ( 68 184 236 ) xy90 0 0 0 1.0 1.0
      ( 132 184 236 ) ( 68 184 236 ) ( 68 184 364 ) xy90 0 0 0 1.0 1.0
      ( 132 184 364 ) ( 68 184 364 ) ( 68 216 364 ) xy90 0 0 0 1.0 1.0
      ( 132 184 364 ) ( 132 216 364 ) ( 132 216 236 ) xy90 0 0 0 1.0 1.0
   }
   {
      ( -7 16 4 ) ( -5 -1 17 ) ( -12 -13 3 ) cube 0 0 0 1.0 1.0
      ( 12 13 -3 ) ( -7 16 4 ) ( -14 4 -10 ) cube 0 0 0 1.0 1.0
      ( 5 1 -17 ) ( -14 4 -10 ) ( -12 -13 3 ) cube 0 0 0 1.0 1.0
      ( 7 -16 -4 ) ( -12 -13 3 ) ( -5 -1 17 ) cube 0 0 0 1.0 1.0
      ( 14 -4 10 ) ( -5 -1 17 ) ( -7 16 4 ) cube 0 0 0 1.0 1.0
      ( 14 -4 10 ) ( 12 13 -3 ) ( 5 1 -17 ) cube 0 0 0 1.0 1.0
   }
}
)map"},
        {"an existing longer file is replaced, not overwritten in place",
         {{box({0, 0, 0}, {1, 1, 1}, 5, "x")}, {entity({R"("classname" "worldspawn")"})}},
         R"map(
{
 "classname" "worldspawn"
}
)map",
         std::string(5000, 'Z') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeLevel(dir / "lvl", c.level.brushes, c.level.entities);
        if (!c.existing.empty()) writeFile(dir / "lvl.map", c.existing);
        const RunResult result = runTamro(dir.path(), {"lvl"});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(printable(result.out, true),
                  printable(reportText("LVL", static_cast<int>(c.level.brushes.size()),
                                       static_cast<int>(c.level.entities.size()), "LVL.MAP"), true));
        const std::string written = readFile(dir / "lvl.map");
        EXPECT_EQ(printable(written, true), printable(crlf(c.expected), true));
        EXPECT_EQ(written.size(), crlf(c.expected).size());
        ASSERT_GE(written.size(), 2u);
        EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    }
}

// No entity file can be empty (the loader stops at 100), so a level without
// entities reaches the writer only from inside: the file is created, or an
// existing one truncated, and stays empty.
TEST(MapWriterDirect, NoEntitiesGiveAnEmptyFile) {
    struct Case {
        const char* name;
        std::string existing;  // empty: no file before
    };
    const Case cases[] = {{"new file", ""}, {"existing file", std::string(300, 'Q')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path out = dir / "none.map";
        if (!c.existing.empty()) writeFile(out, c.existing);
        LevelData level;
        level.brushTable.push_back(encodeBrush(box({1, 2, 3}, {4, 5, 6}, 0, "stone")));
        level.brushCount = 1;
        level.entityCount = 0;

        writeMap(level, out.string());

        ASSERT_TRUE(fs::is_regular_file(out));
        EXPECT_EQ(fs::file_size(out), 0u);
    }
}

// ---------------------------------------------------------------------------
// Outputs that cannot be written, and character devices that can.

TEST(MapWriterRun, FailedOutputEndsAfterTheReport) {
    struct Case {
        const char* name;
        std::string output;  // second argument
        std::string shown;   // report line 5
        int number;
        bool readOnlyExisting;  // a 0444 file of that name exists before the run
    };
    const Case cases[] = {
        {"missing output directory", "nodir/out.map", "NODIR/OUT.MAP", 3, false},
        {"a device that is always full", "/dev/./full", "/DEV/./FULL", 101, false},
        {"an existing read-only file, unprivileged", "locked.map", "LOCKED.MAP", 5, true},
    };
    const std::string oldText = "old map\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Level level = doorLevel();
        writeOpenLevel(dir / "door", level.brushes, level.entities);
        if (c.readOnlyExisting) {
            writeFile(dir / c.output, oldText);
            fs::permissions(dir / c.output,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        RunOptions options;
        options.dropPrivileges = true;  // root would write through 0444
        const RunResult result = runTamro(dir.path(), {"door", c.output}, options);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.number);
        expectReportThenFatal(result.out, reportText("DOOR", 1, 1, c.shown), c.number);
        if (c.readOnlyExisting) {
            EXPECT_EQ(readFile(dir / c.output), oldText);
        } else if (c.output.rfind("/dev/", 0) != 0) {
            EXPECT_FALSE(fs::exists(dir / c.output));
            EXPECT_FALSE(fs::exists(dir / "nodir"));
        }
    }
}

TEST(MapWriterRun, CharacterDeviceOutputs) {
    TempDir dir;
    const Level level = doorLevel();
    writeLevel(dir / "door", level.brushes, level.entities);

    const RunResult toNull = runTamro(dir.path(), {"door", "/dev/./null"});
    EXPECT_EQ(toNull.status, 0);
    EXPECT_EQ(printable(toNull.out, true), printable(reportText("DOOR", 1, 1, "/DEV/./NULL"), true));

    // Our stdout is a pipe here: the map follows the report on it.
    const RunResult toStdout = runTamro(dir.path(), {"door", "/dev/./stdout"});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(printable(toStdout.out, true),
              printable(reportText("DOOR", 1, 1, "/DEV/./STDOUT") + DoorMap, true));
}

// ---------------------------------------------------------------------------
// How the text reaches the file system.

// One write call on the map file as the tracer saw it: the bytes handed
// over, and what the call returned (the bytes taken, or -1).
struct WriteCall {
    long asked = 0;
    long taken = 0;
    friend bool operator==(const WriteCall&, const WriteCall&) = default;
    friend std::ostream& operator<<(std::ostream& out, const WriteCall& w) {
        return out << w.asked << "->" << w.taken;
    }
};

struct MapTrace {
    std::vector<WriteCall> writes;  // on the descriptor opened for the map
    bool closed = false;
};

MapTrace mapTrace(const std::string& trace, const std::string& name) {
    static const std::regex openCall(R"re(^open(?:at)?\((?:AT_FDCWD, )?"([^"]*)",.*\) += (\d+)$)re");
    static const std::regex writeCall(R"re(^write\((\d+), .*, (\d+)\) += (-?\d+).*$)re");
    static const std::regex closeCall(R"re(^close\((\d+)\) += .*$)re");
    MapTrace result;
    long fd = -1;
    std::istringstream lines(trace);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, openCall)) {
            if (m[1] == name) fd = std::stol(m[2]);
        } else if (fd >= 0 && std::regex_match(line, m, writeCall) && std::stol(m[1]) == fd) {
            result.writes.push_back({std::stol(m[2]), std::stol(m[3])});
        } else if (fd >= 0 && std::regex_match(line, m, closeCall) && std::stol(m[1]) == fd) {
            result.closed = true;
            fd = -1;
        }
    }
    return result;
}

const fs::path Tracer = "/usr/bin/strace";

// `command` run under the system-call tracer in `dir`; the trace text is left
// in `trace`. Empty `trace` when the tracer cannot work here.
RunResult traced(const fs::path& dir, const std::vector<std::string>& command,
                     std::string& trace) {
    // The leak checker of a sanitizer build cannot run under a tracer; "?"
    // lets a platform without open or creat system calls go on.
    std::vector<std::string> argv = {Tracer.string(), "-qq", "-s", "0", "-o", "trace.txt", "-E",
                                     "ASAN_OPTIONS=detect_leaks=0", "-e",
                                     "trace=?open,openat,?creat,write,close"};
    argv.insert(argv.end(), command.begin(), command.end());
    const RunResult result = runProgram(dir, argv);
    trace = fs::exists(dir / "trace.txt") ? readFile(dir / "trace.txt") : "";
    if (trace.find("door.k_b") == std::string::npos) trace.clear();
    return result;
}

TEST(MapFileHandOver, BlocksOf128ToAFileOneLineAtATimeToADevice) {
    if (!fs::exists(Tracer)) GTEST_SKIP() << "no strace on this machine: hand-overs not observed";
    std::vector<WriteCall> perLine;
    for (const std::string& line : linesOf(DoorMap)) {
        perLine.push_back({static_cast<long>(line.size()), static_cast<long>(line.size())});
    }
    struct Case {
        const char* name;
        std::string output;
        std::vector<WriteCall> writes;
    };
    const Case cases[] = {
        {"regular file: full buffers, then the rest at the close", "door.map",
         {{128, 128}, {128, 128}, {128, 128}, {118, 118}}},
        {"character device: every line as it ends", "/dev/./null", perLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Level level = doorLevel();
        writeLevel(dir / "door", level.brushes, level.entities);
        std::string trace;
        const RunResult result = traced(dir.path(), {TAMRO_BINARY, "door", c.output}, trace);
        if (trace.empty()) GTEST_SKIP() << "strace cannot trace here (status " << result.status << ")";

        ASSERT_EQ(result.status, 0) << trace;
        const MapTrace seen = mapTrace(trace, c.output);
        EXPECT_EQ(seen.writes, c.writes) << trace;
        EXPECT_TRUE(seen.closed) << trace;
        if (c.output == "door.map") {
            EXPECT_EQ(printable(readFile(dir / "door.map"), true), printable(DoorMap, true));
        }
    }
}

// A file-size limit stands in for a full disk. Blocks go out whole, so a limit
// on a block boundary leaves exactly those blocks; one inside a block lets the
// file system take part of it (a short write). Either way the file is a front
// part of the full text, the run ends with 101 after the report, and nothing
// is handed over after the failed call. Only a failure at the close's own
// hand-over still closes the file.
TEST(MapFileHandOver, FullFileSystemKeepsTheFrontPart) {
    struct Case {
        const char* name;
        long limit;
        std::vector<WriteCall> writes;
        bool closed;
    };
    const Case cases[] = {
        {"nothing fits", 0, {{128, -1}}, false},
        {"one block fits", 128, {{128, 128}, {128, -1}}, false},
        {"three blocks fit, the rest fails at the close", 384,
         {{128, 128}, {128, 128}, {128, 128}, {118, -1}}, true},
        {"the third block fits in part", 300, {{128, 128}, {128, 128}, {128, 44}}, false},
    };
    const fs::path limiter = "/usr/bin/prlimit";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = reportText("DOOR", 1, 1, "DOOR.MAP");
        const std::string front = DoorMap.substr(0, static_cast<std::size_t>(c.limit));
        TempDir dir;
        const Level level = doorLevel();
        writeLevel(dir / "door", level.brushes, level.entities);

        const RunResult result = runProgram(dir.path(), {TAMRO_BINARY, "door"}, RunOptions{.fileSizeLimit = c.limit});
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 101);
        expectReportThenFatal(result.out, report, 101);
        EXPECT_EQ(printable(readFile(dir / "door.map"), true), printable(front, true));

        // The same run under the tracer, the limit set by prlimit on itself
        // just before it becomes the converter, so the trace file is free of it.
        if (!fs::exists(Tracer) || !fs::exists(limiter)) continue;
        fs::remove(dir / "door.map");
        std::string trace;
        const RunResult seenRun = traced(
            dir.path(),
            {limiter.string(), "--fsize=" + std::to_string(c.limit), TAMRO_BINARY, "door"}, trace);
        if (trace.empty()) continue;
        EXPECT_EQ(seenRun.status, 101) << trace;
        const MapTrace seen = mapTrace(trace, "door.map");
        EXPECT_EQ(seen.writes, c.writes) << trace;
        EXPECT_EQ(seen.closed, c.closed) << trace;
        EXPECT_EQ(printable(readFile(dir / "door.map"), true), printable(front, true));
    }
}

}  // namespace
}  // namespace tamro::test
