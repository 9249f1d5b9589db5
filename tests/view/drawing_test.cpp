// The drawing's text for a small level, whole, against its golden file; the
// marker kinds; text made safe for XML.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "check/check.h"
#include "support/level_builder.h"
#include "view/drawing.h"

namespace tamro::test {
namespace {

// A floor and a raised block of the world, a door (a brush entity with an
// origin, so a finding), a stray brush left out of the map, a player start
// facing north, a light and a monster.
LevelData smallLevel() {
    BrushRecord turned = box({40, 40, 24}, {8, 8, 8}, 0, "crate");
    turned.angleZ = real6(30);
    return LevelData{
        {box({0, 0, -8}, {96, 96, 8}, 0, "floor1"), turned, box({-40, 40, 32}, {4, 24, 32}, 1, "door1"),
         box({-60, -60, 16}, {8, 8, 8}, 9, "lost")},
        {entity({R"("classname" "worldspawn")"}), withOrigin(entity({R"("classname" "func_door")"}), 1, {8, 0, 0}),
         withOrigin(entity({R"("classname" "info_player_start")", R"("angle" "90")"}), 1, {-40, -40, 24}),
         withOrigin(entity({R"("classname" "light")"}), 1, {0, 0, 96}),
         withOrigin(entity({R"("classname" "monster_ogre")"}), 1, {60, -40, 24})}};
}

std::string drawingOf(const LevelData& level) {
    const LevelFiles files{"small.k_b", "small.k_e"};
    return levelDrawing(level, checkLevel(level, files), files, "small");
}

// The whole text, byte for byte: a change shows as a diff against the file
// (which a reviewer renders to look at before taking a new one).
TEST(LevelDrawing, GoldenText) {
    const std::filesystem::path golden = std::filesystem::path(TAMRO_SOURCE_DIR) / "tests/view/golden/small.svg";
    EXPECT_EQ(drawingOf(smallLevel()), readFile(golden));
}

TEST(LevelDrawing, SameLevelSameBytes) {
    EXPECT_EQ(drawingOf(smallLevel()), drawingOf(smallLevel()));
    EXPECT_NE(drawingOf(smallLevel()), drawingOf(LevelData{{box({}, {8, 8, 8}, 0, "a")}, {entity({})}}));
}

// Past the engines' world the +-4096 square is drawn; within it, not.
TEST(LevelDrawing, EngineWorldSquareOnlyWhenReachedPast) {
    const LevelData inside{{box({4000, 0, 0}, {32, 32, 32}, 0, "a")}, {entity({R"("classname" "worldspawn")"})}};
    const LevelData past{{box({4100, 0, 0}, {32, 32, 32}, 0, "a")}, {entity({R"("classname" "worldspawn")"})}};
    EXPECT_EQ(drawingOf(inside).find("engine-world"), std::string::npos);
    EXPECT_NE(drawingOf(past).find("engine-world"), std::string::npos);
}

TEST(MarkerKind, ByClassname) {
    const struct {
        const char* classname;
        MarkerKind kind;
    } cases[] = {
        {"info_player_start", MarkerKind::PlayerStart},
        {"info_player_deathmatch", MarkerKind::PlayerStart},
        {"light", MarkerKind::Light},
        {"light_fluoro", MarkerKind::Light},
        {"item_health", MarkerKind::Item},
        {"weapon_nailgun", MarkerKind::Item},
        {"monster_ogre", MarkerKind::Monster},
        {"trigger_once", MarkerKind::Trigger},
        {"info_null", MarkerKind::Other},
        {"", MarkerKind::Other},
        {"Light", MarkerKind::Other},  // engines match classnames in exact case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classname);
        EXPECT_EQ(markerKind(c.classname), c.kind);
    }
}

TEST(XmlText, EscapesMarkupAndShowsOtherBytes) {
    EXPECT_EQ(xmlText(R"(a<b & "c">)"), "a&lt;b &amp; &quot;c&quot;&gt;");
    EXPECT_EQ(xmlText("wo\xE9od\t\x01"), "wo\\xE9od\\x09\\x01");
    EXPECT_EQ(xmlText(std::string_view("a\0b", 3)), "a\\x00b");
}

}  // namespace
}  // namespace tamro::test
