// Label places: inside the frame, over no other label and no blocked box,
// beside the anchor where there is room and with a leader where not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "view/label_place.h"

namespace tamro::test {
namespace {

bool onEdgeOrInside(std::int64_t x, std::int64_t y, const PixelBox& box) {
    return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
}

// Crowds of anchors, each also blocked as a ring is, in frames from roomy
// to cramped: every label placed keeps all the rules, and a crowd in a
// roomy frame is labelled whole.
TEST(LabelPlacer, CrowdsKeepEveryRule) {
    const struct {
        const char* what;
        PixelBox frame;
        int count;
        std::int64_t spread;  // anchors this far apart
        bool rightEdge;       // the anchors start at the frame's right edge, going left
        bool all;             // every label finds a place
    } cases[] = {
        {"a row of rings, roomy", {0, 0, 559, 559}, 12, 6, false, true},
        {"a pile on one point", {0, 0, 559, 559}, 20, 0, false, true},
        {"at the right edge", {0, 0, 299, 299}, 6, 3, true, true},
        {"cramped", {0, 0, 99, 79}, 40, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabelPlacer placer(c.frame);
        std::vector<PixelBox> blocked, labels;
        std::vector<PixelBox> anchors;
        for (int i = 0; i < c.count; ++i) {
            const std::int64_t x = c.rightEdge ? c.frame.x1 - 14 - i * c.spread : c.frame.x1 / 2 + i * c.spread;
            const PixelBox ring{x - 12, c.frame.y1 / 2 - 12, x + 12, c.frame.y1 / 2 + 12};
            placer.block(ring);
            blocked.push_back(ring);
            anchors.push_back(ring);
        }
        int placed = 0;
        for (const PixelBox& anchor : anchors) {
            const auto label = placer.place(anchor, 80, 15, false);
            if (!label) continue;
            ++placed;
            EXPECT_TRUE(label->box.within(c.frame));
            EXPECT_EQ(label->box.x1 - label->box.x0, 79);
            EXPECT_EQ(label->box.y1 - label->box.y0, 14);
            for (const PixelBox& other : labels) EXPECT_FALSE(label->box.meets(other));
            for (const PixelBox& ring : blocked) EXPECT_FALSE(label->box.meets(ring));
            if (label->leader) {
                EXPECT_TRUE(onEdgeOrInside(label->fromX, label->fromY, anchor));
                EXPECT_TRUE(onEdgeOrInside(label->toX, label->toY, label->box));
            }
            labels.push_back(label->box);
        }
        if (c.all) {
            EXPECT_EQ(placed, c.count);
        }
        EXPECT_GT(placed, 0);
    }
}

TEST(LabelPlacer, BesideWhenFreeInsideWhenAsked) {
    LabelPlacer placer({0, 0, 399, 399});
    const PixelBox marker{100, 100, 112, 112};
    placer.block(marker);
    // Free all round: up and to the right, touching no pixel of it, no leader.
    const auto first = placer.place(marker, 40, 14, false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->leader);
    EXPECT_GT(first->box.x0, marker.x1);
    EXPECT_LT(first->box.y1, marker.y0);
    EXPECT_LE(first->box.x0 - marker.x1, 4);

    // A large brush entity takes its label in its middle; a small one beside.
    const PixelBox room{200, 200, 380, 380};
    const auto inside = placer.place(room, 60, 14, true);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->box.within(room));
    EXPECT_FALSE(inside->leader);
    const PixelBox door{20, 300, 30, 360};
    const auto beside = placer.place(door, 60, 14, true);
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->box.meets(door));

    // A label wider than the frame has no place.
    EXPECT_FALSE(placer.place(marker, 400, 14, false));
}

}  // namespace
}  // namespace tamro::test
