// What a map compiler of the Quake family makes of the written brushes: each
// face line is a plane through its three points, facing out along
// (first - second) x (third - second), and the brush is the space behind all
// six planes. The check reads the map writeMap wrote, as a compiler would,
// and asks that every face of every brush has a plane and faces outward, and
// that opposite faces face apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mapout/map_writer.h"
#include "support/level_builder.h"
#include "support/random_level.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

struct Vec {
    std::int64_t x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
std::int64_t dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Face {
    Vec p[3];
};

// The brushes of a map file, each as its six faces, read from the text alone.
std::vector<std::vector<Face>> readBrushes(const std::string& map) {
    static const std::regex faceLine(
        R"(^      \( (-?\d+) (-?\d+) (-?\d+) \) \( (-?\d+) (-?\d+) (-?\d+) \) \( (-?\d+) (-?\d+) (-?\d+) \) \S* 0 0 0 1\.0 1\.0\r$)");
    std::vector<std::vector<Face>> brushes;
    std::istringstream lines(map);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "   {\r") brushes.emplace_back();
        std::smatch m;
        if (!std::regex_match(line, m, faceLine)) continue;
        Face face{};
        for (int i = 0; i < 3; ++i) {
            face.p[i] = {std::stoll(m[3 * i + 1]), std::stoll(m[3 * i + 2]), std::stoll(m[3 * i + 3])};
        }
        brushes.back().push_back(face);
    }
    return brushes;
}

// 18 times a point strictly inside the box: the mean of the 18 face points,
// which name every corner at least once, so each corner has a positive
// weight. Kept in integers.
Vec centreTimes18(const std::vector<Face>& faces) {
    Vec sum{0, 0, 0};
    for (const Face& f : faces) {
        for (const Vec& p : f.p) sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    return sum;
}

Vec normalOf(const Face& f) { return cross(f.p[0] - f.p[1], f.p[2] - f.p[1]); }

void expectClosedOutwardBrush(const std::vector<Face>& faces, const std::string& where) {
    ASSERT_EQ(faces.size(), 6u) << where;
    const Vec centre18 = centreTimes18(faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const Vec normal = normalOf(f);
        ASSERT_NE(dot(normal, normal), 0) << where << ": face " << i + 1 << " has no plane";
        // The inner point lies strictly behind every face.
        const std::int64_t distance18 = dot(normal, centre18) - 18 * dot(normal, f.p[1]);
        EXPECT_LT(distance18, 0) << where << ": face " << i + 1 << " faces inward";
    }
    // Opposite sides (+Y/-Y, -Z/+Z, -X/+X are rows 1/6, 2/4, 3/5) face apart,
    // so the six half-spaces close around a finite solid.
    for (const auto& [a, b] : {std::pair{0, 5}, std::pair{1, 3}, std::pair{2, 4}}) {
        EXPECT_LT(dot(normalOf(faces[a]), normalOf(faces[b])), 0)
            << where << ": faces " << a + 1 << " and " << b + 1 << " do not face apart";
    }
}

// The brushes of the map writeMap makes of `level`, read back from its text.
std::vector<std::vector<Face>> writtenBrushes(const LevelData& level) {
    TempDir dir;
    writeMap(level, (dir / "out.map").string());
    return readBrushes(readFile(dir / "out.map"));
}

TEST(BrushPlanes, ExampleLevelBrushesAreClosedAndFaceOutward) {
    const ExampleLevel level = exampleLevel();
    const auto brushes = writtenBrushes({level.brushes, level.entities});
    ASSERT_EQ(brushes.size(), level.brushes.size());
    for (std::size_t b = 0; b < brushes.size(); ++b) expectClosedOutwardBrush(brushes[b], "brush " + std::to_string(b));
}

TEST(BrushPlanes, RotatedBoxesStayClosedAndFaceOutward) {
    Random rng(4242);
    const auto centre = [&rng] { return static_cast<std::int16_t>(rng.between(-8000, 8000)); };
    const auto half = [&rng] { return static_cast<std::int16_t>(rng.between(8, 600)); };
    std::vector<BrushRecord> brushes;
    for (int i = 0; i < 400; ++i) {
        const Xyz c{centre(), centre(), centre()};
        const Xyz h{half(), half(), half()};
        // Whole degrees on some brushes, arbitrary fractions on the others.
        const auto angle = [&] {
            return i % 2 == 0 ? static_cast<double>(rng.between(-720, 720)) : rng.uniform(-400, 400);
        };
        const double ax = angle(), ay = angle(), az = angle();
        brushes.push_back(box(c, h, 0, "rock1", degrees(ax, ay, az)));
    }
    const auto written = writtenBrushes({brushes, {entity({R"("classname" "worldspawn")"})}});
    ASSERT_EQ(written.size(), brushes.size());
    for (std::size_t b = 0; b < written.size(); ++b) expectClosedOutwardBrush(written[b], "brush " + std::to_string(b));
}

}  // namespace
}  // namespace tamro::test
