// The cache of turns: it answers what the computation gives for the very
// bytes asked, whatever other angle shares its slot; a computation that
// fails leaves nothing behind, so the angle fails again; and the product's
// corners with it are the plain model's on levels that repeat their angles,
// a failing angle among them.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "base/fatal.h"
#include "geometry/angle_cache.h"
#include "geometry/box_corner.h"
#include "geometry/quick_rotation.h"
#include "support/level_builder.h"

namespace tamro {
namespace {

// A stand-in turn that names the angle it was computed for.
struct Named {
    Real6 angle;
};

TEST(AngleCache, AnswersForTheBytesAskedOnlyAndComputesEachRepeatOnce) {
    // An angle and every angle one bit away from it: many share a slot of
    // the four, and none may take another's turn.
    std::vector<Real6> angles{test::real6(37.5)};
    for (std::size_t byte = 0; byte < 6; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            Real6 flipped = angles[0];
            flipped.bytes[byte] = static_cast<std::uint8_t>(flipped.bytes[byte] ^ (1u << bit));
            angles.push_back(flipped);
        }
    }
    AngleCache<Named, 4> cache;
    int computed = 0;
    const auto compute = [&computed](const Real6& angle) {
        ++computed;
        return Named{angle};
    };
    std::mt19937 rng(26);
    for (int i = 0; i < 5000; ++i) {
        const Real6& angle = angles[rng() % angles.size()];
        const int before = computed;
        EXPECT_EQ(cache.turnOf(angle, compute).angle, angle);
        // Asked again at once: kept, not computed.
        EXPECT_EQ(cache.turnOf(angle, compute).angle, angle);
        EXPECT_LE(computed, before + 1);
    }
    EXPECT_GT(computed, 4);  // slots were shared and replaced
}

TEST(AngleCache, AFailedComputationLeavesItsSlotEmpty) {
    AngleCache<Named, 1> cache;  // one slot: every angle shares it
    const Real6 good = test::real6(10), bad = test::real6(20);
    int computed = 0;
    const auto compute = [&computed, &bad](const Real6& angle) {
        ++computed;
        if (angle == bad) throw std::runtime_error("no turn");
        return Named{angle};
    };
    EXPECT_EQ(cache.turnOf(good, compute).angle, good);
    EXPECT_THROW(cache.turnOf(bad, compute), std::runtime_error);
    EXPECT_THROW(cache.turnOf(bad, compute), std::runtime_error);
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(cache.turnOf(good, compute).angle, good);
    EXPECT_EQ(cache.turnOf(good, compute).angle, good);
    EXPECT_EQ(computed, 4);
}

// The product's corners through the cache: a dozen angles in every order,
// and an angle too large to turn that ends with 207 each time it comes,
// while the angles around it keep their turns.
TEST(AngleCache, QuickCornersWithRepeatedAnglesAreThePlainCorners) {
    const double degrees[] = {37, -12, 101, 45, 90, -30, 15, 200, -135, 60, 7, 330};
    const Real6 tooLarge = test::real6Bytes(0xC7, 0, 0, 0, 0, 0);
    std::mt19937 rng(1226);
    const auto pick = [&] { return test::real6(degrees[rng() % std::size(degrees)]); };
    for (int i = 0; i < 3000; ++i) {
        BrushRecord brush{.centerX = static_cast<std::int16_t>(rng() % 2000),
                          .halfExtentX = static_cast<std::int16_t>(rng() % 3000),
                          .halfExtentY = static_cast<std::int16_t>(rng() % 3000),
                          .halfExtentZ = static_cast<std::int16_t>(rng() % 3000),
                          .angleX = pick(),
                          .angleY = pick(),
                          .angleZ = pick()};
        if (i % 7 == 0) (i % 2 == 0 ? brush.angleY : brush.angleZ) = tooLarge;
        if (i % 7 == 0) {
            for (const auto corners : {&quickBoxCorners, &boxCorners}) {
                try {
                    corners(brush, nullptr);
                    ADD_FAILURE() << "brush " << i << " turned";
                } catch (const FatalError& error) {
                    EXPECT_EQ(error.number, 207);
                }
            }
        } else {
            ASSERT_EQ(quickBoxCorners(brush), boxCorners(brush)) << "brush " << i;
        }
    }
}

}  // namespace
}  // namespace tamro
