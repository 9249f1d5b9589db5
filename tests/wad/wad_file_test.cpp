// The WAD2 bytes read back by the independent reader, the placeholder
// pictures as pixel tables, and the palette indices they use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/wad_reader.h"
#include "wad/placeholder.h"
#include "wad/texture_list.h"
#include "wad/wad_file.h"

namespace tamro::test {
namespace {

// A picture as rows of characters: '#' for white (15), ':' for black (0),
// '.' for the texture's own colour.
std::vector<std::string> art(const Picture& picture, std::uint8_t colour) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            row += p == 15 ? '#' : p == 0 ? ':' : p == colour ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The top left of the placeholder for "Ab": the name in white with a black
// shadow from (2, 3), the texture's colour around it, a black frame at the
// right and bottom edges.
TEST(Placeholder, LettersTheName) {
    const Picture picture = placeholderPicture("Ab");
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);
    std::vector<std::string> top = art(picture, placeholderColour("Ab"));
    top.resize(12);
    for (std::string& row : top) row.resize(16);
    EXPECT_EQ(top, (std::vector<std::string>{
                       "................",
                       "................",
                       "................",
                       "...###..#.......",
                       "..#.::#.#:......",
                       "..#:..#:#:##....",
                       "..#####:##.:#...",
                       "..#:::#:#::.#:..",
                       "..#:..#:#:..#:..",
                       "..#:..#:####.:..",
                       "...:...:.::::...",
                       "................",
                   }));
    const std::vector<std::string> whole = art(picture, placeholderColour("Ab"));
    EXPECT_EQ(whole[63], std::string(64, ':'));
    for (const std::string& row : whole) EXPECT_EQ(row.back(), ':');
    EXPECT_EQ(whole[30], std::string(63, '.') + ':');  // below the lettering: the colour alone
}

// A sky: the front layer (left half) clear, the back layer in its colour.
TEST(Placeholder, SkyHasTwoHalves) {
    for (const char* name : {"sky1", "SKY4"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isSkyName(name));
        const Picture sky = placeholderPicture(name);
        ASSERT_EQ(sky.width, 256);
        ASSERT_EQ(sky.height, 128);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) ASSERT_EQ(sky.pixels[static_cast<std::size_t>(y * 256 + x)], 0);
        }
        EXPECT_EQ(sky.pixels[100 * 256 + 200], placeholderColour(name));
    }
    EXPECT_FALSE(isSkyName("sk"));
    EXPECT_FALSE(isSkyName("asky"));
}

// Every colour is a middle shade of rows 0..13, never 224..255 (full
// bright), the same in any letter case, and names spread over many.
TEST(Placeholder, ColoursStayOutOfTheFullBrightRows) {
    std::vector<bool> used(256, false);
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "tex" + std::to_string(i);
        const std::uint8_t colour = placeholderColour(name);
        EXPECT_LT(colour, 224);
        EXPECT_GE(colour % 16, 4);
        EXPECT_LE(colour % 16, 11);
        used[colour] = true;
    }
    EXPECT_EQ(placeholderColour("WALL1"), placeholderColour("wall1"));
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 14 * 8);
}

TEST(WadFile, ReadsBackAsWritten) {
    const std::vector<WadTexture> textures = wadTextures(textureUses(
        LevelData{{box({}, {8, 8, 8}, 0, "floor1"), box({}, {8, 8, 8}, 0, "sky1"), box({}, {8, 8, 8}, 0, "+0lava")},
                  {entity({R"("classname" "worldspawn")"})}}));
    const std::string bytes = wadBytes(textures);
    const std::vector<ReadTexture> read = readWad(bytes);
    ASSERT_EQ(read.size(), 5u);
    const struct {
        const char* name;
        std::uint32_t width, height;
    } expected[] = {{"floor1", 64, 64}, {"sky1", 256, 128}, {"+0lava", 64, 64}, {"+1lava", 64, 64}, {"skip", 64, 64}};
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(read[i].entryName, expected[i].name);
        EXPECT_EQ(read[i].name, expected[i].name);
        EXPECT_EQ(read[i].width, expected[i].width);
        EXPECT_EQ(read[i].height, expected[i].height);
        const std::vector<Picture> levels = mipLevels(textures[i].picture);
        for (std::size_t level = 0; level < 4; ++level) EXPECT_EQ(read[i].levels[level], levels[level].pixels);
    }
}

// The header, the first texture's head and the directory of a one-texture
// wad, byte for byte.
TEST(WadFile, GoldenBytes) {
    const std::string bytes = wadBytes({WadTexture{"wall1", placeholderPicture("wall1")}});
    ASSERT_EQ(bytes.size(), 12u + 40 + 64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 32);
    EXPECT_EQ(hex(bytes.substr(0, 12)), "57 41 44 32 01 00 00 00 74 15 00 00");
    EXPECT_EQ(hex(bytes.substr(12, 40)),
              "77 61 6C 6C 31 00 00 00 00 00 00 00 00 00 00 00 40 00 00 00 40 00 00 00 "
              "28 00 00 00 28 10 00 00 28 14 00 00 28 15 00 00");
    EXPECT_EQ(hex(bytes.substr(bytes.size() - 32)),
              "0C 00 00 00 68 15 00 00 68 15 00 00 44 00 00 00 77 61 6C 6C 31 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(static_cast<unsigned char>(bytes[12 + 40]), placeholderColour("wall1"));
}

TEST(WadFile, EmptyWadIsAHeaderOnly) {
    EXPECT_EQ(hex(wadBytes({})), "57 41 44 32 00 00 00 00 0C 00 00 00");
    EXPECT_TRUE(readWad(wadBytes({})).empty());
}

}  // namespace
}  // namespace tamro::test
