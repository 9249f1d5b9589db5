// The map writer: whole maps written by writeMap and compared byte for byte
// with text written out by hand, and the failures of the map file by number
// and site. Through the platform double: how the text reaches the file
// system (128-byte hand-overs, or one per line on a device), and what is
// left on disk when a run ends in the middle of the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "level/level_data.h"
#include "mapout/map_file.h"
#include "mapout/map_writer.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"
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

// The level of the worked example: a door with one wooden box.
LevelData doorLevel() {
    return {{box({128, -64, 24}, {32, 16, 8}, 0, "wood1")},
            {withOrigin(entity({R"("classname" "door")", "", R"("speed" "100")"}), 1, {128, -64, 0})}};
}

// The bytes writeMap leaves in a fresh file for `level`.
std::string mapOf(const LevelData& level) {
    TempDir dir;
    writeMap(level, (dir / "out.map").string());
    return readFile(dir / "out.map");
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

TEST(MapWriter, WorkedExampleByteForByte) {
    ASSERT_EQ(DoorMap.size(), 502u);
    ASSERT_EQ(linesOf(DoorMap).size(), 13u);
    EXPECT_EQ(printable(mapOf(doorLevel()), true), printable(DoorMap, true));
}

// ---------------------------------------------------------------------------
// Edge cases: each level written, the whole map compared.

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

LevelData overlongLevel() {
    EntityRecord first = entity({});
    first.keyLines[0] = overlongKeyLine(R"("message" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")", 51);
    first.keyLines[5] = overlongKeyLine(R"("key6" "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy")", 255);
    // The record after an overlong field: its bytes must not leak into the text.
    return {{overlongTexture(box({1, 2, 3}, {0, 0, 0}, 0, "abcdefghijklmnopq"), 18),
             overlongTexture(box({4, 5, 6}, {0, 0, 0}, 1, "ABCDEFGHIJKLMNOPQ"), 255)},
            {first, entity({R"("classname" "second")"})}};
}

LevelData rotatedLevel() {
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

TEST(MapWriter, EdgeCasesGiveTheWholeExpectedMap) {
    struct Case {
        const char* name;
        LevelData level;
        std::string expected;       // LF line ends here; CR LF in the file
        std::string existing = {};  // lvl.map before the run, when not empty
    };
    const Case cases[] = {
        {"an empty entity (its only brush has owner 65535)",
         {{box({0, 0, 0}, {1, 1, 1}, 65535, "x")}, {entity({})}},
         "{\n}\n"},
        {"key lines 1, 3 and 6 set, the others empty",
         {{box({0, 0, 0}, {1, 1, 1}, 1, "x")},
          {entity({R"("classname" "info_null")", "", R"("targetname" "t1")", "", "", R"("spawnflags" "4")"})}},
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
          {withOrigin(entity({R"("flag" "0")"}), 0, {1, 2, 3}), withOrigin(entity({R"("flag" "2")"}), 2, {4, 5, 6}),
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
         {{box({20, 0, 0}, {0, 0, 0}, 2, "a"), box({0, 1, 0}, {0, 0, 0}, 0, "b"), box({10, 0, 0}, {0, 0, 0}, 1, "c"),
           box({11, 0, 0}, {0, 0, 0}, 1, "c2"), box({0, 2, 0}, {0, 0, 0}, 0, "d"), box({21, 0, 0}, {0, 0, 0}, 2, "e")},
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
        {"length bytes above the room take the whole room and nothing more", overlongLevel(),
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
        // Every coordinate six characters and a texture of 17 bytes: lines of
        // 114 bytes, the longest brush block there is, once with a length byte
        // above the room.
        {"the longest brush blocks",
         {{box({-20000, -20000, -20000}, {5000, 5000, 5000}, 0, "AAAAAAAAAAAAAAAAA"),
           overlongTexture(box({-32768, -32768, -32768}, {0, 0, 0}, 0, "BBBBBBBBBBBBBBBBB"), 255)},
          {entity({R"("classname" "worldspawn")"})}},
         R"map(
{
 "classname" "worldspawn"
   {
      ( -15000 -15000 -25000 ) ( -15000 -15000 -15000 ) ( -25000 -15000 -15000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
      ( -15000 -25000 -25000 ) ( -15000 -15000 -25000 ) ( -25000 -15000 -25000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
      ( -25000 -25000 -25000 ) ( -25000 -15000 -25000 ) ( -25000 -15000 -15000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
      ( -25000 -25000 -15000 ) ( -25000 -15000 -15000 ) ( -15000 -15000 -15000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
      ( -15000 -25000 -15000 ) ( -15000 -15000 -15000 ) ( -15000 -15000 -25000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
      ( -15000 -25000 -15000 ) ( -15000 -25000 -25000 ) ( -25000 -25000 -25000 ) AAAAAAAAAAAAAAAAA 0 0 0 1.0 1.0
   }
   {
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
      ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) ( -32768 -32768 -32768 ) BBBBBBBBBBBBBBBBB 0 0 0 1.0 1.0
   }
}
)map"},
        // Corners as listed for these boxes in the geometry's worked examples:
        // (0,0,90) and (90,90,0) on centre (100,200,300), half (64,32,16);
        // the cube of half 10 at (30,45,60).
        {"rotated boxes take their corners in face-table order", rotatedLevel(),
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
        const fs::path out = dir / "lvl.map";
        if (!c.existing.empty()) writeFile(out, c.existing);

        writeMap(c.level, out.string());

        EXPECT_EQ(printable(readFile(out), true), printable(crlf(c.expected), true));
    }
}

// No entity file can be empty (the loader stops at 100), so a level without
// entities reaches the writer only from inside: the file is created, or an
// existing one truncated, and stays empty.
TEST(MapWriter, NoEntitiesGiveAnEmptyFile) {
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
        writeMap(LevelData{.brushTable = {box({1, 2, 3}, {4, 5, 6}, 0, "stone")}}, out.string());

        ASSERT_TRUE(fs::is_regular_file(out));
        EXPECT_EQ(fs::file_size(out), 0u);
    }
}

// The system's own reasons for a map that cannot be created or written,
// and the character devices that take it, are runs of the binary:
// tests/cli/system_errors_test.cpp.

// ---------------------------------------------------------------------------
// How the text reaches the file system, seen through the platform double:
// every write call with what it returned, and whether the file was closed.

using WriteCall = MemoryPlatform::WriteCall;

struct HandOver {
    std::optional<FatalError> error;
    std::vector<WriteCall> writes;  // on the map file
    bool closed = false;
    std::string onDisk;
};

HandOver writeDoorMap(MemoryPlatform& disk, const std::string& name) {
    HandOver result;
    {
        const platform::UsePlatform scope(disk);
        try {
            writeMap(doorLevel(), name);
        } catch (const FatalError& error) {
            result.error = error;
        }
    }
    for (const WriteCall& w : disk.writes) {
        if (w.file == name) result.writes.push_back(w);
    }
    result.closed = std::count(disk.closed.begin(), disk.closed.end(), name) > 0;
    result.onDisk = disk.files[name];
    return result;
}

TEST(MapFileHandOver, BlocksOf128ToAFileOneLineAtATimeToADevice) {
    std::vector<WriteCall> perLine;
    for (const std::string& line : linesOf(DoorMap)) {
        perLine.push_back({"con", static_cast<long>(line.size()), static_cast<long>(line.size())});
    }
    struct Case {
        const char* name;
        std::string output;
        bool device;
        std::vector<WriteCall> writes;
    };
    const Case cases[] = {
        {"regular file: full buffers, then the rest at the close",
         "door.map",
         false,
         {{"door.map", 128, 128}, {"door.map", 128, 128}, {"door.map", 128, 128}, {"door.map", 118, 118}}},
        {"character device: every line as it ends", "con", true, perLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        if (c.device) disk.devices.insert(c.output);
        const HandOver seen = writeDoorMap(disk, c.output);
        EXPECT_FALSE(seen.error.has_value());
        EXPECT_EQ(seen.writes, c.writes);
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(printable(seen.onDisk, true), printable(DoorMap, true));
    }
}

// A full disk. Blocks go out whole, so one that fills on a block boundary
// keeps exactly those blocks; one inside a block takes part of it (a short
// write). Either way the file is a front part of the full text, the run ends
// with 101 at the write, nothing is handed over after the failed call, and
// the file is closed all the same.
TEST(MapFileHandOver, FullFileSystemKeepsTheFrontPart) {
    struct Case {
        const char* name;
        std::size_t room;
        std::vector<std::pair<long, long>> writes;  // asked, taken
    };
    const Case cases[] = {
        {"nothing fits", 0, {{128, -1}}},
        {"one block fits", 128, {{128, 128}, {128, -1}}},
        {"three blocks fit, the rest fails at the close", 384, {{128, 128}, {128, 128}, {128, 128}, {118, -1}}},
        {"the third block fits in part", 300, {{128, 128}, {128, 128}, {128, 44}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        disk.failWrite = {{"door.map", c.room, 0}};
        const HandOver seen = writeDoorMap(disk, "door.map");
        ASSERT_TRUE(seen.error.has_value());
        EXPECT_EQ(seen.error->number, 101);
        EXPECT_EQ(seen.error->site, Site::MapWrite);
        std::vector<std::pair<long, long>> calls;
        for (const WriteCall& w : seen.writes) calls.emplace_back(w.asked, w.taken);
        EXPECT_EQ(calls, c.writes);
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(printable(seen.onDisk, true), printable(DoorMap.substr(0, c.room), true));
    }
}

// ---------------------------------------------------------------------------
// A brush with an angle too large for its sine ends the run with 207 at its
// first corner, after its "   {" line went into the buffer. Every block that text
// completed must be on disk, also the block the "   {" line itself completes;
// what is still in the buffer is lost with the run.

// An entity whose block, up to its first brush, is `bytes` long (12 to 321):
// "{" and key lines of nearly equal length.
EntityRecord entityOfBytes(std::size_t bytes, std::string_view name) {
    std::size_t rest = bytes - 3;                // after "{" CR LF
    const std::size_t lines = (rest + 52) / 53;  // each line " " + key + CR LF, key at most 50
    EntityRecord record;
    for (std::size_t k = 0; k < lines; ++k) {
        const std::size_t size = rest / (lines - k);
        std::string key = R"(")" + std::string(name) + R"(" ")";
        key.resize(size - 4, 'k');
        key += '"';
        record.keyLines[k] = keyLine(key);
        rest -= size;
    }
    return record;
}

// An angle too large for its sine: 2^71 degrees.
const Real6 TooLargeToTurn = real6Bytes(0xC8, 0, 0, 0, 0, 0);

TEST(MapFileHandOver, BrushThatCannotBeTurnedLeavesTheWholeBlocksBeforeIt) {
    const BrushRecord sound = box({0, 0, 0}, {8, 8, 8}, 0, "sound");
    struct Case {
        std::string name;
        LevelData level;  // the brush with texture "failing" gets the angle
        int axis;         // 0 X, 1 Y, 2 Z
    };
    std::vector<Case> cases;
    for (std::size_t head = 110; head <= 140; ++head) {
        const std::string bytes = std::to_string(head) + " bytes before it";
        cases.push_back(
            {"the first brush, " + bytes, {{box({1, 2, 3}, {4, 5, 6}, 0, "failing")}, {entityOfBytes(head, "a")}}, 1});
        cases.push_back({"the second brush of its entity, " + bytes + " the first",
                         {{sound, box({1, 2, 3}, {4, 5, 6}, 0, "failing")}, {entityOfBytes(head, "b")}},
                         0});
        // The failing brush stands first in the brush file, yet is written last.
        cases.push_back(
            {"the brush of the second entity, " + bytes + " the first's brush",
             {{box({1, 2, 3}, {4, 5, 6}, 1, "failing"), sound}, {entityOfBytes(head, "c"), entityOfBytes(130, "d")}},
             2});
    }

    std::vector<std::size_t> completedByTheLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The complete text of the same level with the angle left at zero:
        // the failing run must have written it up to the brush's "   {" line.
        const std::string full = mapOf(c.level);
        const std::size_t face = full.find(" failing 0 0 0 1.0 1.0\r\n");
        ASSERT_NE(face, std::string::npos);
        const std::size_t opened = full.rfind("   {\r\n", face);
        ASSERT_NE(opened, std::string::npos);
        const std::size_t written = opened + 6;
        const std::string expected = full.substr(0, written / MapBufferSize * MapBufferSize);
        completedByTheLine.push_back(written % MapBufferSize < 6 ? written / MapBufferSize : 0);

        LevelData level = c.level;
        for (BrushRecord& brush : level.brushTable) {
            if (brush.texture.text() != "failing") continue;
            (c.axis == 0 ? brush.angleX : c.axis == 1 ? brush.angleY : brush.angleZ) = TooLargeToTurn;
        }
        MemoryPlatform disk;
        std::optional<FatalError> error;
        {
            const platform::UsePlatform scope(disk);
            try {
                writeMap(level, "lvl.map");
            } catch (const FatalError& e) {
                error = e;
            }
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number, 207);
        EXPECT_EQ(error->site, Site::TrigRange);
        const std::string kept = disk.files["lvl.map"];
        EXPECT_EQ(kept.size(), expected.size()) << written << " bytes up to the failing brush";
        EXPECT_EQ(printable(kept, true), printable(expected, true));
    }
    // The sweep must reach the cases that matter: the failing brush's own
    // "   {" line completing the first, the fourth and the fifth block.
    for (const std::size_t block : {1u, 4u, 5u}) {
        EXPECT_NE(std::find(completedByTheLine.begin(), completedByTheLine.end(), block), completedByTheLine.end())
            << "no case where the \"   {\" line completes block " << block;
    }
}

}  // namespace
}  // namespace tamro::test
