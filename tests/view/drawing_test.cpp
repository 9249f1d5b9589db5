// The drawing's text for a small level, whole, against its golden file; the
// marker kinds; text made safe for XML.
#include <gtest/gtest.h>

#include <cstdlib>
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
// TAMRO_NEW_GOLDEN=1 writes the new text in its place, to be rendered and looked at.
TEST(LevelDrawing, GoldenText) {
    const std::filesystem::path golden = std::filesystem::path(TAMRO_SOURCE_DIR) / "tests/view/golden/small.svg";
    if (std::getenv("TAMRO_NEW_GOLDEN") != nullptr) writeFile(golden, drawingOf(smallLevel()));
    EXPECT_EQ(drawingOf(smallLevel()), readFile(golden));
}

TEST(LevelDrawing, SameLevelSameBytes) {
    EXPECT_EQ(drawingOf(smallLevel()), drawingOf(smallLevel()));
    EXPECT_NE(drawingOf(smallLevel()), drawingOf(LevelData{{box({}, {8, 8, 8}, 0, "a")}, {entity({})}}));
}

// The +-4096 square is drawn only where a corner or an origin lies past it,
// on any axis; the margin around the drawing does not count.
TEST(LevelDrawing, EngineWorldSquareOnlyWhenReachedPast) {
    const struct {
        const char* what;
        BrushRecord brush;
        bool square;
    } cases[] = {
        {"3,900 both ways", box({0, 0, 0}, {3900, 32, 32}, 0, "a"), false},
        {"4,096 exactly", box({4000, 0, 0}, {96, 32, 32}, 0, "a"), false},
        {"4,097 on X", box({4001, 0, 0}, {96, 32, 32}, 0, "a"), true},
        {"-4,100 on Y", box({0, -4068, 0}, {32, 32, 32}, 0, "a"), true},
        {"4,100 on Z", box({0, 0, 4068}, {32, 32, 32}, 0, "a"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelData level{{c.brush}, {entity({R"("classname" "worldspawn")"})}};
        EXPECT_EQ(drawingOf(level).find("engine-world") != std::string::npos, c.square);
    }
    const LevelData light{
        {box({0, 0, 0}, {32, 32, 32}, 0, "a")},
        {entity({R"("classname" "worldspawn")"}), withOrigin(entity({R"("classname" "light")"}), 1, {0, 0, -4097})}};
    EXPECT_NE(drawingOf(light).find("engine-world"), std::string::npos) << "an origin past the square";
}

// Drawn from a folder, the labels and the list name each file by its own
// name: the drawing lies beside it.
TEST(LevelDrawing, FindingsNameTheFileAlone) {
    for (const char* folder : {"levels/", "C:\\maps\\", "a/b\\"}) {
        SCOPED_TRACE(folder);
        const LevelFiles files{std::string(folder) + "small.k_b", std::string(folder) + "small.k_e"};
        const std::vector<Finding> findings = checkLevel(smallLevel(), files);
        ASSERT_FALSE(findings.empty());
        const std::string drawing = levelDrawing(smallLevel(), findings, files, "small");
        EXPECT_EQ(drawing.find(xmlText(folder)), std::string::npos);
        EXPECT_NE(drawing.find("data-finding=\"small.k_b:4\""), std::string::npos);
        EXPECT_NE(drawing.find(">small.k_b:4: "), std::string::npos);
    }
}

// One row per texture name as the brushes spell it, left-out brushes
// counted too; the most used first, names in byte order among equals.
TEST(TextureRows, CountedAndOrdered) {
    const LevelData level{{box({}, {8, 8, 8}, 0, "b"), box({}, {8, 8, 8}, 0, "a"), box({}, {8, 8, 8}, 0, "b"),
                           box({}, {8, 8, 8}, 0, ""), box({}, {8, 8, 8}, 7, "B"), box({}, {8, 8, 8}, 0, "b")},
                          {entity({R"("classname" "worldspawn")"})}};
    std::vector<std::pair<std::string, std::size_t>> rows;
    for (const TextureRow& row : textureRows(level)) rows.emplace_back(row.name, row.brushes);
    const std::vector<std::pair<std::string, std::size_t>> want{{"b", 3}, {"", 1}, {"B", 1}, {"a", 1}};
    EXPECT_EQ(rows, want);
    EXPECT_TRUE(textureRows(LevelData{{}, {entity({})}}).empty());
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Findings on one spot are one ring, labelled with the first and how many
// more; thousands of findings keep the drawing light: rings merged, the
// list cut with the number left out.
TEST(LevelDrawing, ManyFindingsStayLight) {
    const LevelData twins{{box({0, 0, 0}, {256, 256, 8}, 0, "floor"), box({40, 40, 24}, {8, 8, 8}, 0, ""),
                           box({40, 40, 24}, {8, 8, 8}, 0, "")},
                          {entity({R"("classname" "worldspawn")"})}};
    const std::string pair = drawingOf(twins);
    EXPECT_EQ(countOf(pair, "<circle class=\"finding\""), 3u) << "one ring in each view";
    EXPECT_EQ(countOf(pair, ">small.k_b:2 +1</text>"), 3u);

    std::vector<BrushRecord> brushes;
    for (std::int16_t i = 0; i < 100; ++i) {
        for (std::int16_t j = 0; j < 60; ++j)
            brushes.push_back(
                box({static_cast<std::int16_t>(-20000 + 400 * i), static_cast<std::int16_t>(-12000 + 400 * j), 0},
                    {16, 16, 16}, 0, ""));
    }
    const LevelData level{brushes, {entity({R"("classname" "worldspawn")"})}};
    const std::size_t findings = checkLevel(level, {"small.k_b", "small.k_e"}).size();
    ASSERT_GT(findings, 6000u);
    const std::string many = drawingOf(level);
    EXPECT_LE(countOf(many, "<circle class=\"finding\""), 3 * 400u);
    EXPECT_EQ(countOf(many, "\" font-size=\"12\">"), 1001u) << "1,000 findings listed and a line for the rest";
    EXPECT_NE(many.find(">... and " + std::to_string(findings - 1000) + " more: tamro-check lists them all</text>"),
              std::string::npos);
    EXPECT_LT(many.size(), 2'000'000u);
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
