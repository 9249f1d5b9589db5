// The writer's small texts: signed coordinates and corner points.
#include <gtest/gtest.h>

#include <string>

#include "level/level_data.h"
#include "mapout/map_writer.h"
#include "support/level_builder.h"

namespace tamro {
namespace {

TEST(SignedText, EveryValueIsItsShortestDecimal) {
    for (std::int32_t v = -32768; v <= 32767; ++v) {
        const std::string expected = std::to_string(v);  // "-" only for negatives, no padding
        ASSERT_EQ(signedText(static_cast<std::int16_t>(v)), expected);
    }
    EXPECT_EQ(signedText(-32768), "-32768");
    EXPECT_EQ(signedText(0), "0");
}

TEST(CornerText, GivesTheCornerOfTheWorkedDoorBrush) {
    LevelData level;
    level.brushTable.push_back(encodeBrush(BrushRecord{
        .centerX = 128, .centerY = -64, .centerZ = 24,
        .halfExtentX = 32, .halfExtentY = 16, .halfExtentZ = 8}));
    level.brushCount = 1;
    const char* expected[8] = {"( 96 -48 32 )", "( 160 -48 32 )", "( 160 -48 16 )", "( 96 -48 16 )",
                               "( 96 -80 32 )", "( 160 -80 32 )", "( 160 -80 16 )", "( 96 -80 16 )"};
    for (std::int32_t corner = 1; corner <= 8; ++corner) {
        SCOPED_TRACE(corner);
        EXPECT_EQ(cornerText(level, 0, corner), expected[corner - 1]);
    }
}

TEST(CornerText, LongestPointIsTwentyFourCharacters) {
    LevelData level;
    level.brushTable.push_back(encodeBrush(BrushRecord{
        .centerX = -32767, .centerY = -32767, .centerZ = -32767,
        .halfExtentX = 1, .halfExtentY = 1, .halfExtentZ = 1}));
    level.brushCount = 1;
    EXPECT_EQ(cornerText(level, 0, 8), "( -32768 -32768 -32768 )");
    EXPECT_EQ(cornerText(level, 0, 8).size(), 24u);
}

}  // namespace
}  // namespace tamro
