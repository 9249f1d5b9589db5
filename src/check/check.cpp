#include "check/check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/platform_io.h"
#include "base/text.h"
#include "geometry/box_corner.h"
#include "geometry/box_faces.h"
#include "geometry/quick_rotation.h"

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

// The bytes a map compiler's tokenizer takes for white space: 32 and below,
// and 128 and above (it reads bytes as signed characters).
bool isBlank(unsigned char byte) { return byte <= 32 || byte >= 128; }

std::string byteText(unsigned char byte) {
    std::string text = "byte 0x";
    appendHex(text, byte);
    if (byte == ' ') text += " (a space)";
    if (byte == '\t') text += " (a tab)";
    return text;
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
    if (!flat.empty()) {
        texts.push_back(listText(flat) + (flat.size() == 1 ? " has its" : " have their") +
                        " three points on one line after rounding: a map compiler stops at this brush"
                        " (\"Brush plane with no normal\")");
    }
    if (!inward.empty()) {
        texts.push_back(listText(inward) + (inward.size() == 1 ? " faces" : " face") +
                        " into the box after rounding: a map compiler mangles this brush");
    }
}

// The findings of one brush that reaches the map, in a fixed order. `angle`
// is the 207 finding for this brush, used when its angle is too large.
void checkBrush(const BrushRecord& brush, const std::string& angle, std::vector<std::string>& texts) {
    const std::string_view name = brush.texture.text();
    if (auto problem = textureNameProblem(name)) texts.push_back(std::move(*problem));
    if (auto problem = textureLengthProblem(name)) texts.push_back(std::move(*problem));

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
    CornerSteps steps;
    try {
        corners = quickBoxCorners(brush, &steps);
    } catch (const FatalError& error) {
        if (error.number != errnum::TrigRange) throw;
        texts.push_back(angle);
        return;
    }
    const std::vector<std::string> wrapping = wrappedCorners(brush, steps, *corners);
    if (!wrapping.empty()) {
        texts.push_back((wrapping.size() == 1 ? "corner " : "corners ") + listText(wrapping) +
                        (wrapping.size() == 1 ? " wraps" : " wrap") +
                        " past the 16-bit range: the box is written inside out across the world");
    }
    // A flat, mirrored or wrapped box has its reason above already.
    if (zero.empty() && negative.size() % 2 == 0 && wrapping.empty()) checkFaces(*corners, texts);
}

// A key line as a map compiler's tokenizer reads it: a token is a quoted
// text or a run of bytes up to white space; "//" or ";" at a token's start
// begins a comment to the end of the line. In a quoted text a backslash
// escapes the byte after it as the compiler does: \\ is one backslash, \" a
// quote that does not end the text (except just before the line end).
struct KeyTokens {
    std::vector<std::string_view> tokens;
    bool unclosedQuote = false;  // the compiler reads on into the following lines
    bool backslash = false;      // a backslash inside a quoted text
    bool nul = false;            // a NUL byte, where a compiler's text ends
};

KeyTokens keyTokens(std::string_view line) {
    KeyTokens result;
    result.nul = line.find('\0') != std::string_view::npos;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isBlank(byte(at))) ++at;
        if (at >= line.size() || line[at] == ';' || line.substr(at, 2) == "//") break;
        if (line[at] != '"') {
            const std::size_t start = at;
            while (at < line.size() && !isBlank(byte(at))) ++at;
            result.tokens.push_back(line.substr(start, at - start));
            continue;
        }
        const std::size_t start = ++at;
        while (at < line.size() && line[at] != '"') {
            if (line[at] == '\\') {
                result.backslash = true;
                const bool escapedQuote = at + 2 < line.size() && line[at + 1] == '"';
                if (escapedQuote || (at + 1 < line.size() && line[at + 1] == '\\')) ++at;
            }
            ++at;
        }
        if (at >= line.size()) {
            result.unclosedQuote = true;
            result.tokens.push_back(line.substr(start));
            break;
        }
        result.tokens.push_back(line.substr(start, at - start));
        ++at;
    }
    return result;
}

// Whether a compiler reads the line as one key and its value, or as nothing.
// A key "{" or "}" opens a brush or ends the entity instead.
bool soundKeyLine(const KeyTokens& line) {
    if (line.nul) return false;
    if (line.tokens.empty()) return true;
    return line.tokens.size() == 2 && line.tokens[0] != "{" && line.tokens[0] != "}";
}

std::string numbered(const std::vector<std::string>& numbers) {
    return (numbers.size() == 1 ? "key line " : "key lines ") + listText(numbers);
}

void checkEntity(const EntityRecord& entity, bool first, std::size_t ownedBrushes, std::vector<std::string>& texts) {
    std::vector<std::string> broken, unclosed, backslashes;
    std::optional<std::string_view> classname;
    bool originKey = false;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const std::string_view line = entity.keyLines[k].text();
        if (line.empty()) continue;  // not written
        const KeyTokens tokens = keyTokens(line);
        const std::string number = decimalText(static_cast<std::int64_t>(k + 1));
        // An unclosed quote is read on into the next line: a pair or a key
        // so cut is taken, mangled, rather than refused.
        if (tokens.unclosedQuote && !tokens.nul && (tokens.tokens.size() == 1 || tokens.tokens.size() == 2)) {
            unclosed.push_back(number);
        } else if (!soundKeyLine(tokens)) {
            broken.push_back(number);
            continue;
        }
        if (tokens.backslash) backslashes.push_back(number);
        if (tokens.tokens.size() == 2 && !tokens.unclosedQuote) {
            if (tokens.tokens[0] == "classname") classname = tokens.tokens[1];  // the last one counts
            if (tokens.tokens[0] == "origin") originKey = true;
        }
    }
    if (!broken.empty()) {
        texts.push_back(numbered(broken) +
                        (broken.size() == 1 ? " is not a \"key\" \"value\" pair" : " are not \"key\" \"value\" pairs") +
                        ": a map compiler stops at this entity");
    }
    if (!unclosed.empty()) {
        texts.push_back(
            numbered(unclosed) +
            (unclosed.size() == 1 ? " opens a quote that it does not close" : " open a quote that they do not close") +
            ": a map compiler reads on into the lines after it and mangles the entity");
    }
    if (!backslashes.empty()) {
        texts.push_back(numbered(backslashes) + (backslashes.size() == 1 ? " holds" : " hold") +
                        " a backslash: a map compiler reads it as an escape (\"c:\\quake\" gives"
                        " \"Unrecognised string escape\", one before the closing quote escapes the"
                        " quote); write \"/\" in paths");
    }
    if (!classname) {
        texts.push_back("no \"classname\" key: editors and compilers cannot tell what the entity is");
    }
    if (first && classname != "worldspawn") {
        texts.push_back((classname ? "the first entity is \"" + std::string(*classname) + "\", not"
                                   : std::string("the first entity is not")) +
                        " \"worldspawn\": a map compiler builds the world from the first entity");
    }
    const std::string origin =
        decimalText(entity.originX) + ' ' + decimalText(entity.originY) + ' ' + decimalText(entity.originZ);
    if (entity.originFlag > 1) {
        texts.push_back("originFlag " + decimalText(entity.originFlag) + ", not 0 or 1: the origin " + origin +
                        " is left out of the map");
    }
    // The world stays where it is; a brush entity is a model placed at its origin.
    if (!first && ownedBrushes > 0 && (entity.originFlag == 1 || originKey)) {
        texts.push_back("owns " + countText(ownedBrushes, "brush", "brushes") +
                        " and has an origin: compilers and engines move its brushes by " +
                        (entity.originFlag == 1 ? origin : std::string("its \"origin\" key")) +
                        ", away from where the level places them");
    }
}

void add(std::vector<Finding>& findings, const std::string& file, std::size_t record, std::vector<std::string>& texts) {
    for (std::string& text : texts) findings.push_back(Finding{file, record, std::move(text)});
    texts.clear();
}

std::string beyondText(std::size_t count, std::size_t capacity, std::string_view records) {
    return decimalText(static_cast<std::int64_t>(count)) + ' ' + std::string(records) + ", beyond the level format's " +
           decimalText(static_cast<std::int64_t>(capacity)) +
           ": tamro converts them all, a program that keeps to the format's capacity cannot load this level";
}

}  // namespace

LevelFiles levelFiles(const LevelData& level, std::string_view baseName) {
    if (level.sourceFiles.size() == 2) return {level.sourceFiles[0].name, level.sourceFiles[1].name};
    return {std::string(baseName) + ".k_b", std::string(baseName) + ".k_e"};
}

std::optional<std::string> textureNameProblem(std::string_view name) {
    if (name.empty()) return "empty texture name: a map compiler stops at this brush's face lines";
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    // A NUL or a line feed ends the face line for a compiler, wherever it stands.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (byte(i) == 0 || byte(i) == '\n') {
            return "texture name holds " + byteText(byte(i)) + ": a map compiler stops at this brush's face lines";
        }
    }
    std::size_t first = 0, last = name.size();
    while (first < last && isBlank(byte(first))) ++first;
    while (last > first && isBlank(byte(last - 1))) --last;
    if (first == last) {
        return std::string("texture name of white space only: a map compiler stops at this brush's face lines");
    }
    for (std::size_t i = first; i < last; ++i) {
        if (isBlank(byte(i))) {
            return "texture name holds " + byteText(byte(i)) +
                   ": a map compiler splits the name there and stops at this brush's face lines";
        }
    }
    const std::string_view read = name.substr(first, last - first);
    if (read.front() == '"') {
        return std::string(
            "texture name starts with a double quote: a map compiler reads the rest of the line"
            " as the name and stops");
    }
    if (read.front() == ';' || read.substr(0, 2) == "//") {
        return "texture name starts with \"" + std::string(read.front() == ';' ? ";" : "//") +
               "\": a map compiler reads a comment there and stops (\"Line is incomplete\")";
    }
    if (read == "." || read == ".." || read.back() == '/') {
        return "texture name \"" + std::string(read) +
               "\" is a folder: a map compiler stops on it (\"Is a directory\")";
    }
    if (first != 0 || last != name.size()) {
        const std::size_t at = first != 0 ? 0 : last;
        return "texture name " + std::string(first != 0 ? "starts" : "ends") + " with " + byteText(byte(at)) +
               ": a map compiler reads it as the shorter name \"" + std::string(read) + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> textureLengthProblem(std::string_view name) {
    if (name.size() <= LongestTexture) return std::nullopt;
    return "texture name of " + decimalText(static_cast<std::int64_t>(name.size())) +
           " bytes: a compiler's texture table holds 15 at most";
}

std::vector<std::string> readOnlyLines(const LevelData& level) {
    std::vector<std::string> lines;
    for (const SourceFile& source : level.sourceFiles) {
        if (platform::current().writable(source.name.c_str())) continue;
        lines.push_back(source.name +
                        ": read-only: tamro opens the level for writing too and ends with runtime error 005"
                        " (clear the attribute with chmod u+w " +
                        source.name + ", on Windows attrib -r " + source.name + ")");
    }
    return lines;
}

std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files) {
    // The conversion writes the brushes entity by entity, each entity's in
    // file order, and stops at the first angle too large for its sine.
    std::vector<std::size_t> owned(level.entityCount(), 0);
    std::optional<std::size_t> stopsAt;
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        for (std::size_t i = 0; i < level.brushCount(); ++i) {
            const BrushRecord& brush = level.brushTable[i];
            if (brush.ownerEntity != e) continue;
            ++owned[e];
            if (stopsAt) continue;
            try {
                quickBoxCorners(brush);
            } catch (const FatalError& error) {
                if (error.number != errnum::TrigRange) throw;
                stopsAt = i;
            }
        }
    }
    const std::string stopping =
        stopsAt ? files.brushFile + ':' + decimalText(static_cast<std::int64_t>(*stopsAt + 1)) : std::string();

    std::vector<Finding> findings;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        if (i == BrushCapacity) texts.push_back(beyondText(level.brushCount(), BrushCapacity, "brushes"));
        const BrushRecord& brush = level.brushTable[i];
        if (brush.ownerEntity >= level.entityCount()) {
            const std::string last = level.entityCount() == 0
                                         ? std::string("no entity is loaded")
                                         : "the last entity loaded is index " +
                                               decimalText(static_cast<std::int64_t>(level.entityCount() - 1));
            texts.push_back("owned by entity index " + decimalText(brush.ownerEntity) + " (0-based), but " + last +
                            ": the brush is left out of the map");
        } else {
            const std::string angle =
                stopsAt == i ? std::string(
                                   "an angle too large for its sine: the conversion stops at this brush"
                                   " with runtime error 207")
                             : "an angle too large for its sine: runtime error 207 here too, once the brush at " +
                                   stopping + " is fixed";
            checkBrush(brush, angle, texts);
        }
        add(findings, files.brushFile, i + 1, texts);
    }
    for (std::size_t j = 0; j < level.entityCount(); ++j) {
        if (j == EntityCapacity) texts.push_back(beyondText(level.entityCount(), EntityCapacity, "entities"));
        checkEntity(level.entityTable[j], j == 0, owned[j], texts);
        add(findings, files.entityFile, j + 1, texts);
    }
    return findings;
}

std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key) {
    std::optional<std::string> value;
    for (const auto& keyLine : entity.keyLines) {
        const KeyTokens tokens = keyTokens(keyLine.text());
        if (soundKeyLine(tokens) && !tokens.unclosedQuote && tokens.tokens.size() == 2 && tokens.tokens[0] == key) {
            value = std::string(tokens.tokens[1]);
        }
    }
    return value;
}

std::string findingLine(const Finding& finding) {
    return finding.file + ':' + decimalText(static_cast<std::int64_t>(finding.record)) + ": " + finding.text;
}

std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount) {
    std::string line(baseName);
    line += ": ";
    line += findingCount == 0 ? std::string("no findings") : countText(findingCount, "finding", "findings");
    line += " in " + countText(brushCount, "brush", "brushes") + " and " + countText(entityCount, "entity", "entities");
    return line;
}

}  // namespace tamro
