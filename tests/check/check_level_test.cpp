// checkLevel over small levels, one table: each case is a sound level with
// one thing changed, and the lines that change must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "geometry/box_corner.h"
#include "support/level_builder.h"

namespace tamro::test {
namespace {

// A sound brush: a 32-unit cube at the origin, owned by the world.
BrushRecord cube() {
    return BrushRecord{.halfExtentX = 16, .halfExtentY = 16, .halfExtentZ = 16, .texture = texture("wall1")};
}

BrushRecord cube(std::int16_t hx, std::int16_t hy, std::int16_t hz) {
    BrushRecord brush = cube();
    brush.halfExtentX = hx;
    brush.halfExtentY = hy;
    brush.halfExtentZ = hz;
    return brush;
}

EntityRecord world() { return entity({R"("classname" "worldspawn")", R"("message" "hall")"}); }
EntityRecord light() { return entity({R"("classname" "light")", R"("light" "300")"}); }

std::vector<std::string> lines(const LevelData& level) {
    std::vector<std::string> result;
    for (const Finding& finding : checkLevel(level, {"t.k_b", "t.k_e"})) result.push_back(findingLine(finding));
    return result;
}

struct Case {
    const char* name;
    std::vector<BrushRecord> brushes;
    std::vector<EntityRecord> entities;
    std::vector<std::string> expected;
};

std::vector<Case> cases() {
    BrushRecord turned = cube();  // turned about all three axes, well inside the range
    turned.angleX = real6(30);
    turned.angleY = real6(45);
    turned.angleZ = real6(60);
    BrushRecord atTop = cube();  // corners exactly at 32767 and -32768
    atTop.centerX = 32751;
    atTop.centerY = -32752;
    BrushRecord pastTop = cube(1, 1, 1);
    pastTop.centerX = 32767;
    BrushRecord pastBottom = cube(1, 1, 1);
    pastBottom.centerZ = -32768;
    BrushRecord wideTurned = cube(30000, 30000, 1);  // every corner 42426 from the axis
    wideTurned.angleZ = real6(45);
    BrushRecord wideTilted = wideTurned;  // 1 degree: the largest coordinate is 30519
    wideTilted.angleZ = real6(1);
    BrushRecord fullX = cube(-32768, -16, 16);  // -(-32768) has no 16-bit value
    BrushRecord hugeAngle = cube();
    hugeAngle.angleY = real6(1e22);
    BrushRecord unownedBlank = cube();
    unownedBlank.ownerEntity = 2;
    unownedBlank.texture = texture("");
    BrushRecord ownedByLight = cube();
    ownedByLight.ownerEntity = 1;
    BrushRecord owner65535 = cube();
    owner65535.ownerEntity = 65535;

    EntityRecord origin2 = light();
    origin2.originFlag = 2;
    origin2.originX = 128;
    origin2.originY = -64;
    EntityRecord origin255 = origin2;
    origin255.originFlag = 255;
    EntityRecord origin1 = origin2;
    origin1.originFlag = 1;
    // Lines a compiler reads exactly as meant, and lines it refuses.
    EntityRecord freeForm =
        entity({"classname light", "light 200", R"("wait""2")", R"("delay" "1" // lamp)", "// a note", "   "});
    EntityRecord refused =
        entity({R"("classname" "light")", R"("a" "b" "c")", R"("lone")", "{", "}", R"("message" "say "hi"")"});
    EntityRecord unclosed = entity({R"("classname" "light")", R"("target" "t1)"});
    EntityRecord noClass = entity({R"("light" "300")", "", R"("target" "t1")"});
    EntityRecord lateClass = entity({R"("classname" "light")", R"("classname" "info_null")"});
    EntityRecord paths = entity({R"("classname" "worldspawn")", R"("wad" "c:\quake\gfx.wad")", R"("a" "b\\")"});
    EntityRecord doorAt = withOrigin(entity({R"("classname" "func_door")"}), 1, {1656, 1768, -184});
    EntityRecord lampAt = withOrigin(light(), 1, {10, 20, 30});
    EntityRecord doorKeyOrigin = entity({R"("classname" "func_door")", R"("origin" "8 8 8")"});
    const std::vector<BrushRecord> manyBrushes(652, cube());
    const auto named = [](std::string_view name) {
        BrushRecord brush = cube();
        brush.texture = texture(name);
        return brush;
    };
    // The rounding collapse: corners 3 and 4 land on one integer point.
    BrushRecord collapsed = cube(1, 4000, 4000);
    collapsed.centerZ = 9000;
    collapsed.angleX = real6(33);
    collapsed.angleY = real6(7.5);
    collapsed.angleZ = real6(45);
    BrushRecord hugeInDoor = hugeAngle;
    hugeInDoor.ownerEntity = 1;
    const auto ownedBy = [](BrushRecord brush, std::uint16_t owner) {
        brush.ownerEntity = owner;
        return brush;
    };
    std::vector<EntityRecord> manyEntities(102, light());
    manyEntities[0] = world();

    return {
        {"sound", {cube(), turned, atTop, wideTilted, ownedByLight}, {world(), light()}, {}},
        // Two negative half-extents turn the box around; it stays a box.
        {"two negative half-extents", {cube(-16, -16, 16), cube(16, -8, -4), cube(-1, 8, -2)}, {world()}, {}},
        {"unrotated boxes reach the whole range", {cube(32767, 32767, 32767), cube(-32767, 1, -32767)}, {world()}, {}},
        {"empty texture",
         {cube(),
          [] {
              BrushRecord b = cube();
              b.texture = texture("");
              return b;
          }()},
         {world()},
         {"t.k_b:2: empty texture name: a map compiler stops at this brush's face lines"}},
        {"texture lengths",
         {[] {
              BrushRecord b = cube();
              b.texture = texture("fifteen_bytes_x");
              return b;
          }(),
          [] {
              BrushRecord b = cube();
              b.texture = texture("sixteen_bytes_xy");
              return b;
          }(),
          [] {
              BrushRecord b = cube();
              b.texture = texture("seventeen_bytes_x");
              return b;
          }()},
         {world()},
         {"t.k_b:2: texture name of 16 bytes: a compiler's texture table holds 15 at most",
          "t.k_b:3: texture name of 17 bytes: a compiler's texture table holds 15 at most"}},
        {"flat boxes",
         {cube(16, 0, 16), cube(0, 8, 0)},
         {world()},
         {"t.k_b:1: half-extent Y is 0: a flat box, whose planes have no normal; a map compiler warns"
          " and may run for minutes",
          "t.k_b:2: half-extents X and Z are 0: a flat box, whose planes have no normal; a map compiler"
          " warns and may run for minutes"}},
        {"inside out",
         {cube(16, 16, -16), cube(-1, -2, -3)},
         {world()},
         {"t.k_b:1: negative half-extent Z: the box is turned inside out, its planes face inward; a map"
          " compiler mangles it",
          "t.k_b:2: negative half-extents X, Y and Z: the box is turned inside out, its planes face"
          " inward; a map compiler mangles it"}},
        {"flat and inside out",
         {cube(0, -8, 8)},
         {world()},
         {"t.k_b:1: half-extent X is 0: a flat box, whose planes have no normal; a map compiler warns"
          " and may run for minutes",
          "t.k_b:1: negative half-extent Y: the box is turned inside out, its planes face inward; a map"
          " compiler mangles it"}},
        {"centre carries corners past the range",
         {pastTop, pastBottom},
         {world()},
         {"t.k_b:1: corners 2, 3, 6 and 7 wrap past the 16-bit range: the box is written inside out"
          " across the world",
          "t.k_b:2: corners 3, 4, 7 and 8 wrap past the 16-bit range: the box is written inside out"
          " across the world"}},
        {"a turn carries corners past the range",
         {wideTurned},
         {world()},
         {"t.k_b:1: corners 1, 2, 3, 4, 5, 6, 7 and 8 wrap past the 16-bit range: the box is written"
          " inside out across the world"}},
        {"a half-extent of -32768",
         {fullX},
         {world()},
         {"t.k_b:1: corners 1, 4, 5 and 8 wrap past the 16-bit range: the box is written inside out"
          " across the world"}},
        // The check goes on after the brush that would end the conversion.
        {"angle beyond the sine",
         {hugeAngle, cube(16, 16, 0)},
         {world()},
         {"t.k_b:1: an angle too large for its sine: the conversion stops at this brush with runtime"
          " error 207",
          "t.k_b:2: half-extent Z is 0: a flat box, whose planes have no normal; a map compiler warns"
          " and may run for minutes"}},
        // Nothing else of a brush that is left out reaches a compiler.
        {"owner not loaded",
         {unownedBlank, owner65535, ownedByLight},
         {world(), light()},
         {"t.k_b:1: owned by entity index 2 (0-based), but the last entity loaded is index 1: the"
          " brush is left out of the map",
          "t.k_b:2: owned by entity index 65535 (0-based), but the last entity loaded is index 1: the"
          " brush is left out of the map"}},
        {"key lines the compiler reads as meant", {cube()}, {world(), freeForm}, {}},
        {"key lines the compiler refuses",
         {cube()},
         {world(), refused},
         {"t.k_e:2: key lines 2, 3, 4, 5 and 6 are not \"key\" \"value\" pairs: a map compiler stops at"
          " this entity"}},
        {"an unclosed quote is named",
         {cube()},
         {world(), unclosed},
         {"t.k_e:2: key line 2 opens a quote that it does not close: a map compiler reads on into the lines"
          " after it and mangles the entity"}},
        {"no classname",
         {cube()},
         {world(), noClass, lateClass},
         {"t.k_e:2: no \"classname\" key: editors and compilers cannot tell what the entity is"}},
        {"backslashes",
         {cube()},
         {paths},
         {"t.k_e:1: key lines 2 and 3 hold a backslash: a map compiler reads it as an escape (\"c:\\quake\""
          " gives \"Unrecognised string escape\", one before the closing quote escapes the quote); write"
          " \"/\" in paths"}},
        {"texture names the compiler reads as written",
         {named("gfx/wall"), named("a(b"), named("}x"), named("wo\x7Fod"), named("*water1"), named("+0lava")},
         {world()},
         {}},
        {"texture names the compiler splits, shortens or cannot open",
         {named("wo od"), named("wo\xE9od"), named("wood\xE9"), named("\twood"), named("."), named(".."), named("gfx/"),
          named("//x"), named(";x"), named("\"x"), named(std::string_view("a\0b", 3)), named("a\nb"), named("  ")},
         {world()},
         {"t.k_b:1: texture name holds byte 0x20 (a space): a map compiler splits the name there and stops at"
          " this brush's face lines",
          "t.k_b:2: texture name holds byte 0xE9: a map compiler splits the name there and stops at this"
          " brush's face lines",
          "t.k_b:3: texture name ends with byte 0xE9: a map compiler reads it as the shorter name \"wood\"",
          "t.k_b:4: texture name starts with byte 0x09 (a tab): a map compiler reads it as the shorter name"
          " \"wood\"",
          "t.k_b:5: texture name \".\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:6: texture name \"..\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:7: texture name \"gfx/\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:8: texture name starts with \"//\": a map compiler reads a comment there and stops (\"Line is"
          " incomplete\")",
          "t.k_b:9: texture name starts with \";\": a map compiler reads a comment there and stops (\"Line is"
          " incomplete\")",
          "t.k_b:10: texture name starts with a double quote: a map compiler reads the rest of the line as the"
          " name and stops",
          "t.k_b:11: texture name holds byte 0x00: a map compiler stops at this brush's face lines",
          "t.k_b:12: texture name holds byte 0x0A: a map compiler stops at this brush's face lines",
          "t.k_b:13: texture name of white space only: a map compiler stops at this brush's face lines"}},
        {"faces that collapse after rounding",
         {collapsed},
         {world()},
         {"t.k_b:1: face 2 (-Z) has its three points on one line after rounding: a map compiler stops at this"
          " brush (\"Brush plane with no normal\")",
          "t.k_b:1: face 5 (+X) faces into the box after rounding: a map compiler mangles this brush"}},
        // The conversion writes entity 0's brushes first: it stops at record 2.
        {"the 207 brush in writing order",
         {hugeInDoor, hugeAngle, ownedBy(hugeAngle, 5)},
         {world(), doorAt},
         {"t.k_b:1: an angle too large for its sine: runtime error 207 here too, once the brush at t.k_b:2 is"
          " fixed",
          "t.k_b:2: an angle too large for its sine: the conversion stops at this brush with runtime error 207",
          "t.k_b:3: owned by entity index 5 (0-based), but the last entity loaded is index 1: the brush is left"
          " out of the map",
          "t.k_e:2: owns 1 brush and has an origin: compilers and engines move its brushes by 1656 1768 -184,"
          " away from where the level places them"}},
        {"brush entities with an origin",
         {cube(), ownedBy(cube(), 1), ownedBy(cube(), 1), ownedBy(cube(), 3)},
         {withOrigin(world(), 1, {5, 5, 5}), doorAt, lampAt, doorKeyOrigin},
         {"t.k_e:2: owns 2 brushes and has an origin: compilers and engines move its brushes by 1656 1768"
          " -184, away from where the level places them",
          "t.k_e:4: owns 1 brush and has an origin: compilers and engines move its brushes by its \"origin\""
          " key, away from where the level places them"}},
        {"first entity not the world",
         {cube()},
         {light(), world()},
         {"t.k_e:1: the first entity is \"light\", not \"worldspawn\": a map compiler builds the world"
          " from the first entity"}},
        {"first entity without classname",
         {cube()},
         {noClass, world()},
         {"t.k_e:1: no \"classname\" key: editors and compilers cannot tell what the entity is",
          "t.k_e:1: the first entity is not \"worldspawn\": a map compiler builds the world from the"
          " first entity"}},
        {"origin flags",
         {cube()},
         {world(), origin1, origin2, origin255},
         {"t.k_e:3: originFlag 2, not 0 or 1: the origin 128 -64 0 is left out of the map",
          "t.k_e:4: originFlag 255, not 0 or 1: the origin 128 -64 0 is left out of the map"}},
        {"full tables",
         std::vector<BrushRecord>(651, cube()),
         std::vector<EntityRecord>(manyEntities.begin(), manyEntities.begin() + 101),
         {}},
        {"beyond the tables",
         manyBrushes,
         manyEntities,
         {"t.k_b:652: 652 brushes, beyond the level format's 651: tamro converts them all, a program that keeps"
          " to the format's capacity cannot load this level",
          "t.k_e:102: 102 entities, beyond the level format's 101: tamro converts them all, a program that keeps"
          " to the format's capacity cannot load this level"}},
    };
}

TEST(CheckLevel, FindsWhatACompilerRefusesOrTheConversionDrops) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(LevelData{c.brushes, c.entities}), c.expected);
    }
}

// The wrap cases above stand for what the converter really writes.
TEST(CheckLevel, WrappedCornersAreTheOnesTheConverterWrites) {
    BrushRecord wideTurned = cube(30000, 30000, 0);
    wideTurned.angleZ = real6(45);
    EXPECT_EQ(boxCorners(wideTurned)[1], (Point{0, -23110, 0}));  // 42426 taken modulo 65536
    BrushRecord pastTop = cube(1, 1, 1);
    pastTop.centerX = 32767;
    EXPECT_EQ(boxCorners(pastTop)[1], (Point{-32768, 1, 1}));
    EXPECT_EQ(boxCorners(cube(-32768, -16, 16))[0], (Point{-32768, -16, 16}));
}

TEST(CheckLevel, TheShippedExampleIsSound) {
    const ExampleLevel example = exampleLevel();
    EXPECT_EQ(lines(LevelData{example.brushes, example.entities}), std::vector<std::string>{});
}

TEST(CheckLevel, SummaryCountsFindingsBrushesAndEntities) {
    EXPECT_EQ(summaryLine("e1m1", 0, 10, 4), "e1m1: no findings in 10 brushes and 4 entities");
    EXPECT_EQ(summaryLine("maps/e1m1", 1, 1, 1), "maps/e1m1: 1 finding in 1 brush and 1 entity");
    EXPECT_EQ(summaryLine("x", 12, 65536, 101), "x: 12 findings in 65536 brushes and 101 entities");
}

}  // namespace
}  // namespace tamro::test
