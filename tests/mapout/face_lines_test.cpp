// The writer's face lines against the rules' own: putFaceLines gives the
// bytes of faceLines for corners at the ends of the 16-bit range, around
// every power of ten, at random, and textures of every length 0..17.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mapout/face_lines.h"
#include "mapout/map_writer.h"

namespace tamro {
namespace {

std::string quick(const std::array<Point, 8>& corners, std::string_view texture) {
    std::array<char, FaceLinesRoom> out;
    return std::string(out.data(), putFaceLines(out.data(), corners, texture));
}

TEST(FaceLines, TheBytesOfThePlainLines) {
    const std::int16_t edges[] = {0,    1,   -1,   9,     -9,   10,    -10,    99,    -99,    100,
                                  -100, 999, 1000, -1000, 9999, 10000, -10000, 32767, -32767, -32768};
    const std::string textures[] = {"", "a", "wall1", "fifteen_bytes_x", "seventeen_bytes_x", "a b\xE9"};
    std::mt19937 rng(1225);
    for (int i = 0; i < 20000; ++i) {
        std::array<Point, 8> corners;
        for (Point& p : corners) {
            const auto pick = [&] {
                return i % 2 == 0 ? edges[rng() % std::size(edges)]
                                  : static_cast<std::int16_t>(static_cast<std::uint16_t>(rng()));
            };
            p = Point{pick(), pick(), pick()};
        }
        const std::string& texture = textures[static_cast<std::size_t>(i) % std::size(textures)];
        ASSERT_EQ(quick(corners, texture), faceLines(corners, texture)) << "case " << i;
    }
}

// The longest lines fill their room exactly, and the longest block its own:
// written into arrays of exactly that size, so that the sanitizer build sees
// a byte past either.
TEST(FaceLines, LongestLinesFitTheRoom) {
    std::array<Point, 8> corners;
    corners.fill(Point{-32768, -32768, -32768});
    const std::string texture(17, 'x');
    EXPECT_EQ(quick(corners, texture).size(), FaceLinesRoom);
    EXPECT_EQ(faceLines(corners, texture).size(), FaceLinesRoom);
    std::array<char, BrushBlockRoom> block;
    const std::size_t n = putBrushBlock(block.data(), corners, texture);
    EXPECT_EQ(std::string(block.data(), n), faceLines(corners, texture) + "   }\r\n");
    EXPECT_EQ(n, BrushBlockRoom);
}

}  // namespace
}  // namespace tamro
