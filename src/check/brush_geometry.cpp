#include "check/brush_geometry.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/fatal.h"
#include "check/finding_texts.h"
#include "check/texture_names.h"
#include "geometry/box_corner.h"
#include "geometry/box_faces.h"
#include "geometry/quick_rotation.h"

namespace tamro {

namespace {

// The model keeps every coordinate modulo 65536. `held` is such a value and
// `estimate` the same value computed in doubles, off by far less than 32768:
// that is enough to tell which whole value `held` stands for, and so whether
// it left the 16-bit range.
bool wrapped(std::int16_t held, double estimate) {
    const double turns = std::nearbyint((estimate - held) / 65536.0);
    const double whole = held + 65536.0 * turns;
    return whole < -32768.0 || whole > 32767.0;
}

struct Rotation {
    double cosine, sine;
};

Rotation rotationOf(const Real6& angle) {
    const SineCosine sc = turnOf(angle);
    return {extendedToDouble(sc.cosine), extendedToDouble(sc.sine)};
}

// Whether turning the held pair (a, b) into the held pair (newA, newB)
// wrapped either of them.
bool pairWrapped(std::int16_t a, std::int16_t b, std::int16_t newA, std::int16_t newB, Rotation r) {
    return wrapped(newA, a * r.cosine - b * r.sine) || wrapped(newB, a * r.sine + b * r.cosine);
}

// Corners 1..8 that wrap on their way through the model: the sign applied to
// a half-extent, each of the three rotations, the centre added. `steps` are
// the states the model's walk passed through on its way to `final`.
std::vector<std::string> wrappedCorners(const BrushRecord& brush, const CornerSteps& steps,
                                        const std::array<Point, 8>& final) {
    const Rotation x = rotationOf(brush.angleX), y = rotationOf(brush.angleY), z = rotationOf(brush.angleZ);

    std::vector<std::string> corners;
    for (std::size_t k = 0; k < 8; ++k) {
        const CornerSign& sign = CornerSigns[k];
        const Point &p0 = steps.signedExtents[k], &p1 = steps.afterX[k], &p2 = steps.afterY[k], &p3 = steps.afterZ[k];
        const bool wraps = wrapped(p0.x, sign.x * brush.halfExtentX) || wrapped(p0.y, sign.y * brush.halfExtentY) ||
                           wrapped(p0.z, sign.z * brush.halfExtentZ) || pairWrapped(p0.y, p0.z, p1.y, p1.z, x) ||
                           pairWrapped(p1.x, p1.z, p2.x, p2.z, y) || pairWrapped(p2.x, p2.y, p3.x, p3.y, z) ||
                           wrapped(final[k].x, p3.x + brush.centerX) || wrapped(final[k].y, p3.y + brush.centerY) ||
                           wrapped(final[k].z, p3.z + brush.centerZ);
        if (wraps) corners.push_back(decimalText(static_cast<std::int64_t>(k + 1)));
    }
    return corners;
}

// Which faces of FaceTable a compiler cannot build: its three written points
// on one line (no normal), or a plane whose outer side holds the centre of
// the eight corners (it faces into the box). Exact in 64-bit integers: each
// coordinate is below 2^16, a cross product below 2^35, the test below 2^56.
void checkFaces(const std::array<Point, 8>& corners, std::vector<std::string>& texts) {
    std::int64_t sum[3] = {0, 0, 0};
    for (const Point& p : corners) {
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    std::vector<std::string> flat, inward;
    for (std::size_t f = 0; f < FaceTable.size(); ++f) {
        const Point& a = corners[static_cast<std::size_t>(FaceTable[f][0] - 1)];
        const Point& b = corners[static_cast<std::size_t>(FaceTable[f][1] - 1)];
        const Point& c = corners[static_cast<std::size_t>(FaceTable[f][2] - 1)];
        const std::int64_t u[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
        const std::int64_t v[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
        const std::int64_t n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const std::string name =
            "face " + decimalText(static_cast<std::int64_t>(f + 1)) + " (" + std::string(FaceSides[f]) + ")";
        if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
            flat.push_back(name);
            continue;
        }
        // 8 (centre - b), so that the test stays in integers.
        const std::int64_t toCentre[3] = {sum[0] - 8 * b.x, sum[1] - 8 * b.y, sum[2] - 8 * b.z};
        if (n[0] * toCentre[0] + n[1] * toCentre[1] + n[2] * toCentre[2] >= 0) inward.push_back(name);
    }
    if (!flat.empty()) texts.push_back(sayText(Said::FlatFace, {listText(flat)}, flat.size()));
    if (!inward.empty()) texts.push_back(sayText(Said::InwardFace, {listText(inward)}, inward.size()));
}

// The editor's world ends at -32768 and 32768: a face on -32768 is cut away
// with the space beyond, and the brush is not built. Its game's soft bounds,
// -4096..4096, are only flagged.
constexpr std::int32_t EditorBottom = -32768;
constexpr std::int32_t SoftBound = 4096;

void checkEditorBounds(const std::array<Point, 8>& corners, std::vector<std::string>& texts) {
    std::vector<std::string> onBound;
    std::int32_t farthest = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Point& p = corners[k];
        if (p.x == EditorBottom || p.y == EditorBottom || p.z == EditorBottom) {
            onBound.push_back(decimalText(static_cast<std::int64_t>(k + 1)));
        }
        for (const std::int32_t c : {std::int32_t{p.x}, std::int32_t{p.y}, std::int32_t{p.z}}) {
            if (c < -SoftBound || c > SoftBound) farthest = std::abs(c) > std::abs(farthest) ? c : farthest;
        }
    }
    if (!onBound.empty()) {
        texts.push_back(sayText(Said::EditorBound, {listText(onBound)}, onBound.size()));
    } else if (farthest != 0) {
        texts.push_back(sayText(Said::SoftBounds, {decimalText(farthest)}));
    }
}

// The surfaces a compiler cuts the box's faces into: it cuts a side longer
// than 240 units 224 units from its end, again and again, and warns when the
// map has more than 32768 faces. Measured alone: cubes of half-extent 8000
// and 8192 give 31104 and 32856 faces, slabs 28000 and 29000 wide 31750 and
// 34578, as counted here but for the last (34320).
constexpr std::int64_t LongestPiece = 240;
constexpr std::int64_t PieceStep = 224;
constexpr std::int64_t MostSurfaces = 32768;

std::int64_t surfacePieces(const BrushRecord& brush) {
    const auto pieces = [](std::int16_t half) {
        const std::int64_t side = 2 * std::abs(static_cast<std::int64_t>(half));
        return side <= LongestPiece ? 1 : (side - LongestPiece + PieceStep - 1) / PieceStep + 1;
    };
    const std::int64_t x = pieces(brush.halfExtentX), y = pieces(brush.halfExtentY), z = pieces(brush.halfExtentZ);
    return 2 * (x * y + y * z + x * z);
}

}  // namespace

void checkBrush(const BrushRecord& brush, const std::string& angle, std::vector<std::string>& texts) {
    for (std::string& text : textureFindings(brush.texture.text())) texts.push_back(std::move(text));

    const std::array<std::pair<const char*, std::int16_t>, 3> extents{
        {{"X", brush.halfExtentX}, {"Y", brush.halfExtentY}, {"Z", brush.halfExtentZ}}};
    std::vector<std::string> zero, negative;
    for (const auto& [axis, extent] : extents) {
        if (extent == 0) zero.emplace_back(axis);
        if (extent < 0) negative.emplace_back(axis);
    }
    if (!zero.empty()) texts.push_back(sayText(Said::FlatBox, {listText(zero)}, zero.size()));
    // Two negative half-extents only turn the box around; one or three mirror it.
    if (negative.size() % 2 == 1) texts.push_back(sayText(Said::InsideOut, {listText(negative)}, negative.size()));

    std::optional<std::array<Point, 8>> corners;
    CornerSteps steps;
    try {
        corners = quickBoxCorners(brush, &steps);
    } catch (const FatalError& error) {
        if (error.number != errnum::TrigRange) throw;
        texts.push_back(angle);
        return;
    }
    const std::vector<std::string> wrapping = wrappedCorners(brush, steps, *corners);
    if (!wrapping.empty()) texts.push_back(sayText(Said::Wrap, {listText(wrapping)}, wrapping.size()));
    if (const std::int64_t pieces = surfacePieces(brush); pieces > MostSurfaces && wrapping.empty()) {
        texts.push_back(sayText(Said::HugeBox, {decimalText(pieces)}));
    }
    // A flat, mirrored or wrapped box has its reason above already.
    if (!zero.empty() || negative.size() % 2 == 1 || !wrapping.empty()) return;
    checkFaces(*corners, texts);
    checkEditorBounds(*corners, texts);
}

}  // namespace tamro
