// Which names of a level go into the wad, in which order, with which brush
// counts, which are left out and why, and the animation frames added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_builder.h"
#include "wad/texture_list.h"

namespace tamro::test {
namespace {

BrushRecord textured(std::string_view name, std::uint16_t owner = 0) { return box({}, {8, 8, 8}, owner, name); }

const std::vector<EntityRecord> TwoEntities{entity({R"("classname" "worldspawn")"}),
                                            entity({R"("classname" "func_door")"})};

struct Case {
    const char* name;
    std::vector<BrushRecord> brushes;
    std::vector<TextureUse> expected;
};

TEST(TextureUses, NamesCountsAndReasons) {
    const Case cases[] = {
        // The map writes entity 0's brushes first, wherever they stand in the file.
        {"writing order",
         {textured("door1", 1), textured("floor1"), textured("wall1"), textured("floor1")},
         {{"floor1", 2, {}, {}}, {"wall1", 1, {}, {}}, {"door1", 1, {}, {}}}},
        {"one texture in any letter case",
         {textured("WALL1"), textured("wall1"), textured("Wall1")},
         {{"WALL1", 3, {}, {}}}},
        {"a brush left out of the map is no use", {textured("wall1"), textured("lost", 7)}, {{"wall1", 1, {}, {}}}},
        {"names a wad cannot hold",
         {textured(""), textured("wo od"), textured("sixteen_bytes_xy"), textured("wood\xE9")},
         {{"",
           1,
           "empty texture name: a map compiler stops at this brush's face lines, and the editor does not open the map",
           {}},
          {"wo od",
           1,
           "texture name holds byte 0x20 (a space): a map compiler splits the name there and stops at this"
           " brush's face lines, and the editor does not open the map",
           {}},
          {"sixteen_bytes_xy", 1, "texture name of 16 bytes: a compiler's texture table holds 15 at most", {}},
          {"wood\xE9",
           1,
           "texture name ends with byte 0xE9: a map compiler reads it as the shorter name \"wood\"",
           {}}}},
        // Engines warn on an animation of one frame and refuse one with a gap.
        {"a lone first frame gets a second", {textured("+0lava")}, {{"+0lava", 1, {}, {"+1lava"}}}},
        {"gaps are filled, in the level's spelling",
         {textured("+2Slime"), textured("+0slime")},
         {{"+2Slime", 1, {}, {"+1Slime"}}, {"+0slime", 1, {}, {}}}},
        {"a sequence without its first frame", {textured("+1fire")}, {{"+1fire", 1, {}, {"+0fire"}}}},
        {"two frames need nothing", {textured("+0a1"), textured("+1A1")}, {{"+0a1", 1, {}, {}}, {"+1A1", 1, {}, {}}}},
        // An alternate sequence alone: engines look for the primary one's
        // "+0" first ("Missing frame 0"), so it gets "+0" and "+1" as well.
        {"the alternate sequence", {textured("+bbutton")}, {{"+bbutton", 1, {}, {"+abutton", "+0button", "+1button"}}}},
        {"a lone alternate first frame", {textured("+aBtn")}, {{"+aBtn", 1, {}, {"+bBtn", "+0Btn", "+1Btn"}}}},
        {"an alternate sequence beside its primary",
         {textured("+0door"), textured("+aDoor")},
         {{"+0door", 1, {}, {"+1door"}}, {"+aDoor", 1, {}, {"+bDoor"}}}},
        {"both sequences whole",
         {textured("+adoor"), textured("+bdoor"), textured("+0door"), textured("+1door")},
         {{"+adoor", 1, {}, {}}, {"+bdoor", 1, {}, {}}, {"+0door", 1, {}, {}}, {"+1door", 1, {}, {}}}},
        {"not animations",
         {textured("+x"), textured("+"), textured("*water1"), textured("sky1")},
         {{"+x", 1, {}, {}}, {"+", 1, {}, {}}, {"*water1", 1, {}, {}}, {"sky1", 1, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textureUses(LevelData{c.brushes, TwoEntities}), c.expected);
    }
}

// One placeholder for each usable name and each added frame, named in lower
// case: engines tell skies and frames by their names in exact case; then the
// "skip" that map compilers ask for.
TEST(TextureUses, WadTexturesInLowerCase) {
    const std::vector<TextureUse> uses = textureUses(
        LevelData{{textured("SKY1"), textured("+0LAVA"), textured("wo od"), textured("Wall1")}, TwoEntities});
    const std::vector<WadTexture> textures = wadTextures(uses);
    ASSERT_EQ(textures.size(), 5u);
    const char* const names[] = {"sky1", "+0lava", "+1lava", "wall1", "skip"};
    const char* const lettered[] = {"SKY1", "+0LAVA", "+1LAVA", "Wall1", "skip"};
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(textures[i].name, names[i]);
        EXPECT_EQ(textures[i].picture, placeholderPicture(lettered[i])) << names[i];
    }
}

// A level that has "skip" itself, in any case, gets no second one.
TEST(TextureUses, SkipOnlyWhenTheLevelLacksIt) {
    const std::vector<TextureUse> uses = textureUses(LevelData{{textured("SKIP"), textured("wall1")}, TwoEntities});
    EXPECT_FALSE(needsSkip(uses));
    const std::vector<WadTexture> textures = wadTextures(uses);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].name, "skip");
    EXPECT_EQ(textures[1].name, "wall1");
}

}  // namespace
}  // namespace tamro::test
