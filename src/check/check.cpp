#include "check/check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/fatal.h"
#include "geometry/box_corner.h"

namespace tamro {

namespace {

constexpr std::size_t LongestTexture = 15;  // what compilers' texture tables hold

// "A", "A and B", "A, B and C".
std::string listText(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

double toDouble(const Extended& x) {
    if (isZero(x)) return 0.0;
    const int exponent = x.exponent == 0 ? 1 : x.exponent;  // denormals
    const double magnitude = std::ldexp(static_cast<double>(x.significand), exponent - ExtendedBias - 63);
    return x.negative ? -magnitude : magnitude;
}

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
    const SineCosine sc = turnOf(angle).exact;
    return {toDouble(sc.cosine), toDouble(sc.sine)};
}

// Whether turning the held pair (a, b) into the held pair (newA, newB)
// wrapped either of them.
bool pairWrapped(std::int16_t a, std::int16_t b, std::int16_t newA, std::int16_t newB, Rotation r) {
    return wrapped(newA, a * r.cosine - b * r.sine) || wrapped(newB, a * r.sine + b * r.cosine);
}

// Corners 1..8 that wrap on their way through the model: the sign applied to
// a half-extent, each of the three rotations, the centre added. The model
// itself gives the state after each step: the same brush with the later
// rotations at angle 0 (exactly no turn) and no centre.
std::vector<std::string> wrappedCorners(const BrushRecord& brush, const std::array<Point, 8>& final) {
    BrushRecord step = brush;
    step.centerX = step.centerY = step.centerZ = 0;
    step.angleX = step.angleY = step.angleZ = Real6{};
    const std::array<Point, 8> signedExtents = boxCorners(step);
    step.angleX = brush.angleX;
    const std::array<Point, 8> afterX = boxCorners(step);
    step.angleY = brush.angleY;
    const std::array<Point, 8> afterY = boxCorners(step);
    step.angleZ = brush.angleZ;
    const std::array<Point, 8> afterZ = boxCorners(step);
    const Rotation x = rotationOf(brush.angleX), y = rotationOf(brush.angleY), z = rotationOf(brush.angleZ);

    std::vector<std::string> corners;
    for (std::size_t k = 0; k < 8; ++k) {
        const CornerSign& sign = CornerSigns[k];
        const Point &p0 = signedExtents[k], &p1 = afterX[k], &p2 = afterY[k], &p3 = afterZ[k];
        const bool wraps = wrapped(p0.x, sign.x * brush.halfExtentX) ||
                           wrapped(p0.y, sign.y * brush.halfExtentY) ||
                           wrapped(p0.z, sign.z * brush.halfExtentZ) ||
                           pairWrapped(p0.y, p0.z, p1.y, p1.z, x) ||
                           pairWrapped(p1.x, p1.z, p2.x, p2.z, y) ||
                           pairWrapped(p2.x, p2.y, p3.x, p3.y, z) ||
                           wrapped(final[k].x, p3.x + brush.centerX) ||
                           wrapped(final[k].y, p3.y + brush.centerY) ||
                           wrapped(final[k].z, p3.z + brush.centerZ);
        if (wraps) corners.push_back(decimalText(static_cast<std::int64_t>(k + 1)));
    }
    return corners;
}

// The findings of one brush that reaches the map, in a fixed order.
void checkBrush(const BrushRecord& brush, std::vector<std::string>& texts) {
    const std::string_view name = brush.texture.text();
    if (name.empty()) {
        texts.push_back("empty texture name: a map compiler stops at this brush's face lines");
    } else if (name.size() > LongestTexture) {
        texts.push_back("texture name of " + decimalText(static_cast<std::int64_t>(name.size())) +
                        " bytes: a compiler's texture table holds 15 at most");
    }

    const std::array<std::pair<const char*, std::int16_t>, 3> extents{
        {{"X", brush.halfExtentX}, {"Y", brush.halfExtentY}, {"Z", brush.halfExtentZ}}};
    std::vector<std::string> zero, negative;
    for (const auto& [axis, extent] : extents) {
        if (extent == 0) zero.emplace_back(axis);
        if (extent < 0) negative.emplace_back(axis);
    }
    if (!zero.empty()) {
        texts.push_back((zero.size() == 1 ? "half-extent " : "half-extents ") + listText(zero) +
                        (zero.size() == 1 ? " is 0" : " are 0") +
                        ": a flat box, whose planes have no normal; a map compiler warns and may run"
                        " for minutes");
    }
    // Two negative half-extents only turn the box around; one or three mirror it.
    if (negative.size() % 2 == 1) {
        texts.push_back((negative.size() == 1 ? "negative half-extent " : "negative half-extents ") +
                        listText(negative) +
                        ": the box is turned inside out, its planes face inward; a map compiler"
                        " mangles it");
    }

    std::optional<std::array<Point, 8>> corners;
    try {
        corners = boxCorners(brush);
    } catch (const FatalError& error) {
        if (error.number != errnum::TrigRange) throw;
        texts.push_back("an angle too large for its sine: the conversion ends at this brush with"
                        " runtime error 207");
        return;
    }
    const std::vector<std::string> wrapping = wrappedCorners(brush, *corners);
    if (!wrapping.empty()) {
        texts.push_back((wrapping.size() == 1 ? "corner " : "corners ") + listText(wrapping) +
                        (wrapping.size() == 1 ? " wraps" : " wrap") +
                        " past the 16-bit range: the box is written inside out across the world");
    }
}

// `"key" "value"`, spaces or tabs around and between the two quoted texts,
// neither holding a quote or a line break; nullopt for anything else.
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line) {
    std::size_t at = 0;
    const auto blanks = [&] {
        const std::size_t start = at;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        return at - start;
    };
    const auto quoted = [&]() -> std::optional<std::string_view> {
        if (at >= line.size() || line[at] != '"') return std::nullopt;
        const std::size_t start = ++at;
        while (at < line.size() && line[at] != '"' && line[at] != '\r' && line[at] != '\n') ++at;
        if (at >= line.size() || line[at] != '"') return std::nullopt;
        return line.substr(start, at++ - start);
    };
    blanks();
    const std::optional<std::string_view> key = quoted();
    if (!key || blanks() == 0) return std::nullopt;
    const std::optional<std::string_view> value = quoted();
    blanks();
    if (!value || at != line.size()) return std::nullopt;
    return std::pair{*key, *value};
}

void checkEntity(const EntityRecord& entity, bool first, std::vector<std::string>& texts) {
    std::vector<std::string> broken;
    std::optional<std::string_view> classname;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const std::string_view line = entity.keyLines[k].text();
        if (line.empty()) continue;  // not written
        const auto pair = keyValue(line);
        if (!pair) broken.push_back(decimalText(static_cast<std::int64_t>(k + 1)));
        else if (pair->first == "classname" && !classname) classname = pair->second;
    }
    if (!broken.empty()) {
        texts.push_back((broken.size() == 1 ? "key line " : "key lines ") + listText(broken) +
                        (broken.size() == 1 ? " is not a \"key\" \"value\" pair"
                                            : " are not \"key\" \"value\" pairs") +
                        ": a map compiler stops at this entity");
    }
    if (!classname) {
        texts.push_back("no \"classname\" key: editors and compilers cannot tell what the entity is");
    }
    if (first && classname != "worldspawn") {
        texts.push_back((classname ? "the first entity is \"" + std::string(*classname) + "\", not"
                                   : std::string("the first entity is not")) +
                        " \"worldspawn\": a map compiler builds the world from the first entity");
    }
    if (entity.originFlag > 1) {
        texts.push_back("originFlag " + decimalText(entity.originFlag) + ", not 0 or 1: the origin " +
                        decimalText(entity.originX) + ' ' + decimalText(entity.originY) + ' ' +
                        decimalText(entity.originZ) + " is left out of the map");
    }
}

void add(std::vector<Finding>& findings, const std::string& file, std::size_t record,
         std::vector<std::string>& texts) {
    for (std::string& text : texts) findings.push_back(Finding{file, record, std::move(text)});
    texts.clear();
}

std::string beyondText(std::size_t count, std::size_t capacity, std::string_view records,
                       std::string_view table) {
    return decimalText(static_cast<std::int64_t>(count)) + ' ' + std::string(records) + ", beyond the " +
           decimalText(static_cast<std::int64_t>(capacity)) + " of the classic " + std::string(table) +
           " table: older tools cannot load this level";
}

}  // namespace

std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files) {
    std::vector<Finding> findings;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        if (i == BrushCapacity) texts.push_back(beyondText(level.brushCount(), BrushCapacity, "brushes", "brush"));
        const BrushRecord& brush = level.brushTable[i];
        if (brush.ownerEntity >= level.entityCount()) {
            const std::string last =
                level.entityCount() == 0
                    ? std::string("no entity is loaded")
                    : "the last entity loaded is index " +
                          decimalText(static_cast<std::int64_t>(level.entityCount() - 1));
            texts.push_back("owned by entity index " + decimalText(brush.ownerEntity) +
                            " (0-based), but " + last +
                            ": the brush is left out of the map");
        } else {
            checkBrush(brush, texts);
        }
        add(findings, files.brushFile, i + 1, texts);
    }
    for (std::size_t j = 0; j < level.entityCount(); ++j) {
        if (j == EntityCapacity) texts.push_back(beyondText(level.entityCount(), EntityCapacity, "entities", "entity"));
        checkEntity(level.entityTable[j], j == 0, texts);
        add(findings, files.entityFile, j + 1, texts);
    }
    return findings;
}

std::string findingLine(const Finding& finding) {
    return finding.file + ':' + decimalText(static_cast<std::int64_t>(finding.record)) + ": " + finding.text;
}

std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount) {
    const auto count = [](std::size_t n) { return decimalText(static_cast<std::int64_t>(n)); };
    std::string line(baseName);
    line += ": ";
    line += findingCount == 0 ? std::string("no findings")
                              : count(findingCount) + (findingCount == 1 ? " finding" : " findings");
    line += " in " + count(brushCount) + " brushes and " + count(entityCount) + " entities";
    return line;
}

}  // namespace tamro
