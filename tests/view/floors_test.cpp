// The floors of the top view: which tops one stands on, where floors start
// and which floor each brush is drawn with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/box_corner.h"
#include "support/level_builder.h"
#include "view/floors.h"

namespace tamro::test {
namespace {

struct Piece {
    const char* name;
    Xyz centre, half;
    bool solid = true;
};

// Each piece's floor, 1 for the lowest; and the floors' height ranges.
struct Seen {
    std::vector<int> floorOf;
    std::vector<std::string> ranges;
    std::vector<bool> standable;
};

Seen seen(const std::vector<Piece>& pieces) {
    std::vector<FloorBrush> brushes;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        brushes.push_back({i, boxCorners(box(pieces[i].centre, pieces[i].half)), pieces[i].solid});
    const FloorPlan plan = floorPlan(brushes);
    Seen s{std::vector<int>(pieces.size(), 0), {}, std::vector<bool>(pieces.size(), false)};
    for (std::size_t f = 0; f < plan.floors.size(); ++f) {
        s.ranges.push_back(std::to_string(plan.floors[f].from) + ".." + std::to_string(plan.floors[f].to));
        for (const std::size_t i : plan.floors[f].brushes) s.floorOf[i] = static_cast<int>(f + 1);
    }
    for (const std::size_t i : plan.standable) s.standable[i] = true;
    return s;
}

// A room 512 across, 256 high, its floor's top at 0, a sky ceiling 256..272.
std::vector<Piece> room() {
    return {{"floor", {0, 0, -8}, {256, 256, 8}},
            {"wall", {264, 0, 128}, {8, 256, 136}},
            {"sky", {0, 0, 264}, {272, 272, 8}}};
}

TEST(FloorPlan, StairsUnderASkyAreOneFloor) {
    std::vector<Piece> level = room();
    for (std::int16_t i = 0; i < 8; ++i)
        level.push_back({"step",
                         {static_cast<std::int16_t>(-200 + 32 * i), 100, static_cast<std::int16_t>(8 * (i + 1))},
                         {16, 64, static_cast<std::int16_t>(8 * (i + 1))}});
    const Seen s = seen(level);
    EXPECT_EQ(s.ranges, std::vector<std::string>{"0..128"}) << "the steps belong to the floor";
    EXPECT_TRUE(s.standable[0]);
    EXPECT_FALSE(s.standable[2]) << "nothing is over the sky: no floor on it";
    EXPECT_FALSE(s.standable[1]) << "the wall's top is in the sky brush";
    EXPECT_TRUE(s.standable[3]);
}

TEST(FloorPlan, AnUpperFloorAndWhatBelongsToIt) {
    std::vector<Piece> level{{"floor", {0, 0, -8}, {256, 256, 8}},
                             {"ceiling", {0, 0, 456}, {256, 256, 8}},
                             {"upper", {-128, 0, 200}, {128, 256, 8}},
                             {"crate above", {-128, 0, 224}, {16, 16, 16}},
                             {"crate below", {128, 0, 16}, {16, 16, 16}},
                             {"wall", {264, 0, 224}, {8, 256, 240}},
                             {"trigger", {128, 128, 64}, {32, 32, 64}, false}};
    const Seen s = seen(level);
    EXPECT_EQ(s.ranges, (std::vector<std::string>{"0..32", "208..240"}));
    EXPECT_EQ(s.floorOf, (std::vector<int>{1, 2, 2, 2, 1, 1, 1}));
    EXPECT_FALSE(s.standable[6]) << "a trigger is walked through";
    EXPECT_TRUE(s.standable[3]) << "a crate's top counts, with its floor";
}

TEST(FloorPlan, NoRoomOrNoRoof) {
    // A top with a beam just above it has no room to stand.
    const Seen low = seen({{"floor", {0, 0, -8}, {256, 256, 8}},
                           {"block", {0, 0, 16}, {32, 32, 16}},
                           {"beam", {0, 0, 60}, {40, 40, 8}},
                           {"roof", {0, 0, 300}, {256, 256, 8}}});
    EXPECT_TRUE(low.standable[0]);
    EXPECT_FALSE(low.standable[1]);
    // A deck over the ground is its roof; open to the sky everywhere, the
    // flat tops stand in for floors.
    EXPECT_EQ(seen({{"ground", {0, 0, -8}, {256, 256, 8}}, {"deck", {0, 0, 296}, {256, 256, 8}}}).ranges,
              std::vector<std::string>{"0..0"});
    const Seen open = seen({{"ground", {-300, 0, -8}, {256, 256, 8}}, {"deck", {300, 0, 296}, {256, 256, 8}}});
    EXPECT_EQ(open.ranges, (std::vector<std::string>{"0..0", "304..304"}));
    EXPECT_TRUE(seen({}).ranges.empty());
}

}  // namespace
}  // namespace tamro::test
