// libFuzzer target: one input is one level. The first two bytes (low byte
// first) give the length of the brush file, the bytes after them are the
// brush file and then the entity file. Both are written into a private
// directory, loaded with loadLevel and converted with writeMap, and the
// outcome is checked against what the record sizes and fields allow, the
// fields read from the input bytes here rather than from the loaded records.
// Any broken rule ends the process with abort(), which libFuzzer reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "geometry/box_corner.h"
#include "level/loader.h"
#include "level/records.h"
#include "mapout/map_file.h"
#include "mapout/map_writer.h"

#include "support/corner_reference.h"

namespace {

using namespace tamro;
using reference::i16At;
using reference::rawBrush;
using reference::RawBrush;
using reference::Signs;
using reference::wrap16;

// Whether `number` is one of the program's exit numbers (the README's
// exit-status table is held against the same list).
bool documented(int number) {
    for (const ExitNumber& entry : exitNumbers()) {
        if (entry.number == number) return true;
    }
    return false;
}

// Written out here rather than taken from the writer, so that a changed
// table in the product shows up as a violation.
constexpr std::array<std::array<int, 3>, 6> Faces{{
    {3, 2, 1},
    {7, 3, 4},
    {8, 4, 1},
    {5, 1, 2},
    {6, 2, 3},
    {6, 7, 8},
}};

std::string workDir;
std::string baseName, brushName, entityName, mapName;

// The records of the current input as its bytes hold them, cut into records
// here (whole records only), apart from the loader.
struct StoredLevel {
    std::vector<BrushBytes> brushes;
    std::vector<EntityBytes> entities;
};
StoredLevel stored;

template <class Bytes>
std::vector<Bytes> recordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Bytes> records(size / std::tuple_size_v<Bytes>);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::copy_n(data + i * records[i].size(), records[i].size(), records[i].begin());
    }
    return records;
}

[[noreturn]] void violation(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("level_fuzzer: broken rule: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

void removeWorkDir() {
    for (const std::string* name : {&brushName, &entityName, &mapName}) ::unlink(name->c_str());
    ::rmdir(workDir.c_str());
}

void writeWhole(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) violation("cannot create %s: %s", name.c_str(), std::strerror(errno));
    while (size > 0) {
        const ::ssize_t put = ::write(fd, data, size);
        if (put <= 0) violation("cannot write %s: %s", name.c_str(), std::strerror(errno));
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    ::close(fd);
}

std::optional<std::string> readWhole(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char chunk[65536];
    for (;;) {
        const ::ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) violation("cannot read %s: %s", name.c_str(), std::strerror(errno));
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// The lowest free descriptor: a leak of any descriptor below it changes it.
int lowestFreeDescriptor() {
    const int fd = ::dup(0);
    if (fd < 0) violation("dup failed: %s", std::strerror(errno));
    ::close(fd);
    return fd;
}

// Key line k (0..5) of an entity from its stored bytes: a length above the
// room of 50 takes the whole room.
std::string_view rawKeyLine(const EntityBytes& bytes, std::size_t k) {
    const std::size_t at = 7 + 51 * k;
    return {reinterpret_cast<const char*>(&bytes[at + 1]), std::min<std::size_t>(bytes[at], 50)};
}

// The corners of an unturned brush: centre plus or minus the half-extents,
// all in 16-bit wrapping arithmetic.
std::array<Point, 8> unturnedCorners(const RawBrush& brush) {
    std::array<Point, 8> corners{};
    for (std::size_t k = 0; k < 8; ++k) {
        corners[k] = Point{wrap16(brush.centre[0] + wrap16(Signs[k][0] * brush.half[0])),
                           wrap16(brush.centre[1] + wrap16(Signs[k][1] * brush.half[1])),
                           wrap16(brush.centre[2] + wrap16(Signs[k][2] * brush.half[2]))};
    }
    return corners;
}

reference::Reference* cornerReference = nullptr;

// The whole number of quarter turns of an angle that is exactly a multiple
// of 90 degrees from -720 to 720; such angles turn a box exactly.
std::optional<int> quarterTurns(const Real6& angle) {
    const auto& b = angle.bytes;
    if (b[0] == 0) return 0;
    if (b[0] < 129 || b[0] > 129 + 9) return std::nullopt;  // below 1 or above 1023 degrees
    const std::uint64_t mantissa = std::uint64_t{1} << 39 | std::uint64_t{b[5] & 0x7Fu} << 32 |
                                   std::uint64_t{b[4]} << 24 | std::uint64_t{b[3]} << 16 | std::uint64_t{b[2]} << 8 |
                                   b[1];
    const int drop = 39 - (b[0] - 129);  // value = mantissa / 2^drop
    if ((mantissa & ((std::uint64_t{1} << drop) - 1)) != 0) return std::nullopt;
    const auto degrees = static_cast<long>(mantissa >> drop);
    if (degrees % 90 != 0 || degrees > 720) return std::nullopt;
    const long turns = degrees / 90;
    return static_cast<int>((b[5] & 0x80u) != 0 ? -turns : turns);
}

// Turns the pair (a, b) by whole quarter turns, exactly: (a, b) becomes
// (-b, a) per quarter turn.
void quarterTurn(int& a, int& b, int turns) {
    for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) {
        const int old = a;
        a = -b;
        b = old;
    }
}

// The corners of a brush whose angles are all quarter turns, by integer
// arithmetic alone, or nothing for other brushes. A half-extent of -32768
// is left out: its negation does not fit 16 bits, so it wraps.
std::optional<std::array<Point, 8>> quarterTurnedCorners(const RawBrush& brush) {
    const std::optional<int> x = quarterTurns(brush.angles[0]), y = quarterTurns(brush.angles[1]),
                             z = quarterTurns(brush.angles[2]);
    if (!x || !y || !z) return std::nullopt;
    if (brush.half[0] == -32768 || brush.half[1] == -32768 || brush.half[2] == -32768) return std::nullopt;
    std::array<Point, 8> corners{};
    for (std::size_t k = 0; k < 8; ++k) {
        int px = Signs[k][0] * brush.half[0], py = Signs[k][1] * brush.half[1], pz = Signs[k][2] * brush.half[2];
        quarterTurn(py, pz, *x);
        quarterTurn(px, pz, *y);
        quarterTurn(px, py, *z);
        corners[k] = Point{wrap16(brush.centre[0] + px), wrap16(brush.centre[1] + py), wrap16(brush.centre[2] + pz)};
    }
    return corners;
}

int largestExponent(const RawBrush& brush) {
    return std::max({int{brush.angles[0].bytes[0]}, int{brush.angles[1].bytes[0]}, int{brush.angles[2].bytes[0]}});
}

bool unturned(const RawBrush& brush) { return largestExponent(brush) == 0; }

// Thrown when a map that a failure cut short runs out in the middle of the walk.
struct RanOut {};

// Walks the map text against what the level says it must hold.
class MapWalk {
public:
    MapWalk(std::string_view text, bool partial) : text_(text), partial_(partial) {}

    void expect(std::string_view want, const char* what) {
        const std::string_view rest = text_.substr(pos_);
        if (rest.size() < want.size()) {
            if (partial_ && want.substr(0, rest.size()) == rest) throw RanOut{};
            violation("map ends early or differs at byte %zu, expected %s", pos_, what);
        }
        if (rest.substr(0, want.size()) != want) {
            violation("map differs at byte %zu, expected %s", pos_, what);
        }
        pos_ += want.size();
    }

    // Shortest decimal text of a 16-bit value: "-" only before a negative
    // value, no leading zeros, "0" for zero.
    std::int16_t number() {
        const std::size_t start = pos_;
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        long value = 0;
        std::size_t digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (digits == 0 && text_[pos_] == '0' && pos_ + 1 < text_.size() && text_[pos_ + 1] >= '0' &&
                text_[pos_ + 1] <= '9') {
                violation("leading zero at byte %zu", pos_);
            }
            value = value * 10 + (text_[pos_] - '0');
            if (++digits > 5) violation("more than five digits at byte %zu", start);
            ++pos_;
        }
        if (pos_ == text_.size() && partial_) throw RanOut{};
        if (digits == 0) violation("no number at byte %zu", start);
        if (negative) value = -value;
        if (negative && value == 0) violation("\"-0\" at byte %zu", start);
        if (value < -32768 || value > 32767) violation("%ld out of 16 bits at byte %zu", value, start);
        return static_cast<std::int16_t>(value);
    }

    Point point() {
        expect("( ", "\"( \"");
        Point p;
        p.x = number();
        expect(" ", "space");
        p.y = number();
        expect(" ", "space");
        p.z = number();
        expect(" )", "\" )\"");
        return p;
    }

    std::size_t position() const { return pos_; }
    std::string_view slice(std::size_t from) const { return text_.substr(from, pos_ - from); }

private:
    std::string_view text_;
    bool partial_;
    std::size_t pos_ = 0;
};

// The brushes of entity e, in brush-file order.
std::vector<std::size_t> ownedBy(std::size_t e) {
    std::vector<std::size_t> owned;
    for (std::size_t b = 0; b < stored.brushes.size(); ++b) {
        if (rawBrush(stored.brushes[b]).owner == e) owned.push_back(b);
    }
    return owned;
}

struct WalkResult {
    std::size_t brushBlocksStarted = 0;
};

// One brush block: the braces and six face lines of the fixed shape, the
// same text for a corner wherever it appears, and the corners the geometry
// gives for this brush on its own.
void walkBrush(MapWalk& walk, const LevelData& level, std::size_t b, WalkResult& result) {
    const RawBrush brush = rawBrush(stored.brushes[b]);
    walk.expect("   {\r\n", "brush \"   {\"");
    const bool firstBrush = ++result.brushBlocksStarted == 1;
    std::array<std::optional<Point>, 8> seen{};
    std::array<std::string, 8> seenText{};
    for (const auto& face : Faces) {
        walk.expect("      ", "six-space indent");
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t at = walk.position();
            const Point p = walk.point();
            const auto k = static_cast<std::size_t>(face[i] - 1);
            if (seen[k] && !(*seen[k] == p)) violation("brush %zu corner %zu written two ways", b, k + 1);
            seen[k] = p;
            seenText[k] = std::string(walk.slice(at));
            walk.expect(" ", "space after a point");
        }
        walk.expect(brush.texture, "the texture");
        walk.expect(" 0 0 0 1.0 1.0\r\n", "the face tail");
    }
    walk.expect("   }\r\n", "brush \"   }\"");

    const std::array<Point, 8> alone = boxCorners(level.brushTable[b]);
    for (std::size_t k = 0; k < 8; ++k) {
        if (!(*seen[k] == alone[k])) violation("brush %zu corner %zu differs from its own geometry", b, k + 1);
    }
    if (unturned(brush) && alone != unturnedCorners(brush)) {
        violation("unturned brush %zu is not centre plus or minus its half-extents", b);
    }
    if (const auto exact = quarterTurnedCorners(brush); exact && alone != *exact) {
        violation("brush %zu turned by quarter turns is not turned exactly", b);
    }
    const std::optional<std::array<Point, 8>> expected = cornerReference->corners(brush);
    if (!expected) violation("brush %zu was written although a radian value is 2^64 or more", b);
    for (std::size_t k = 0; k < 8; ++k) {
        if (!(*seen[k] == (*expected)[k])) {
            const Point& p = *seen[k];
            const Point& q = (*expected)[k];
            violation("brush %zu corner %zu is (%d %d %d), the reference gives (%d %d %d)", b, k + 1, p.x, p.y, p.z,
                      q.x, q.y, q.z);
        }
    }
    if (firstBrush) {
        // The one-corner interface, an axis at a time, must agree with the writer's text.
        for (std::size_t k = 0; k < 8; ++k) {
            const auto coordinate = [&](std::int32_t axis) {
                return boxCorner(level, static_cast<std::int32_t>(b), static_cast<std::int32_t>(k + 1), axis);
            };
            const std::string text = cornerText(Point{coordinate(1), coordinate(2), coordinate(3)});
            if (text != seenText[k]) violation("cornerText of brush %zu corner %zu differs", b, k + 1);
        }
    }
}

// The whole map, or the front part of it that a failure left.
WalkResult walkMap(std::string_view text, const LevelData& level, bool partial) {
    MapWalk walk(text, partial);
    WalkResult result;
    try {
        for (std::size_t e = 0; e < stored.entities.size(); ++e) {
            const EntityBytes& entity = stored.entities[e];
            walk.expect("{\r\n", "entity \"{\"");
            for (std::size_t k = 0; k < 6; ++k) {
                const std::string_view key = rawKeyLine(entity, k);
                if (key.empty()) continue;
                walk.expect(" ", "key line space");
                walk.expect(key, "key line text");
                walk.expect("\r\n", "key line end");
            }
            if (entity[0] == 1) {
                walk.expect(" \"origin\" \"", "origin line");
                if (walk.number() != i16At(&entity[1])) violation("origin X of entity %zu", e);
                walk.expect(" ", "space");
                if (walk.number() != i16At(&entity[3])) violation("origin Y of entity %zu", e);
                walk.expect(" ", "space");
                if (walk.number() != i16At(&entity[5])) violation("origin Z of entity %zu", e);
                walk.expect("\"\r\n", "origin line end");
            }
            for (const std::size_t b : ownedBy(e)) walkBrush(walk, level, b, result);
            walk.expect("}\r\n", "entity \"}\"");
        }
    } catch (const RanOut&) {
        return result;
    }
    if (walk.position() != text.size()) violation("%zu bytes after the last entity", text.size() - walk.position());
    return result;
}

// The brushes that reach the map, in writing order.
std::vector<std::size_t> writtenBrushes() {
    std::vector<std::size_t> written;
    for (std::size_t e = 0; e < stored.entities.size(); ++e) {
        for (const std::size_t b : ownedBy(e)) written.push_back(b);
    }
    return written;
}

void checkOne(const std::uint8_t* data, std::size_t size) {
    std::size_t brushSize = size;
    if (size >= 2) {
        brushSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
        data += 2;
        size -= 2;
    }
    const std::size_t entitySize = size - brushSize;
    writeWhole(brushName, data, brushSize);
    writeWhole(entityName, data + brushSize, entitySize);
    stored = StoredLevel{recordsOf<BrushBytes>(data, brushSize), recordsOf<EntityBytes>(data + brushSize, entitySize)};
    ::unlink(mapName.c_str());
    const int freeBefore = lowestFreeDescriptor();

    // What the sizes alone decide: an empty file or a cut-short last record is 100.
    std::optional<FatalError> loadExpected;
    if (brushSize == 0 || brushSize % BrushRecordSize != 0) {
        loadExpected = FatalError{errnum::ShortRead, Site::BrushShortRead};
    } else if (entitySize == 0 || entitySize % EntityRecordSize != 0) {
        loadExpected = FatalError{errnum::ShortRead, Site::EntityShortRead};
    }

    LevelData level;
    try {
        level = loadLevel(baseName);
    } catch (const FatalError& error) {
        if (!documented(error.number)) {
            violation("load failed with undocumented number %d", error.number);
        }
        if (!loadExpected || loadExpected->number != error.number || loadExpected->site != error.site) {
            violation("load failed with %d at %s; sizes %zu and %zu", error.number,
                      std::string(siteLocation(error.site)).c_str(), brushSize, entitySize);
        }
        if (lowestFreeDescriptor() != freeBefore) violation("a failed load left a file open");
        if (::access(mapName.c_str(), F_OK) == 0) violation("a failed load created the map");
        return;
    }
    if (loadExpected) violation("load succeeded on sizes %zu and %zu", brushSize, entitySize);
    if (level.brushCount() != stored.brushes.size() || level.entityCount() != stored.entities.size()) {
        violation("counts %zu and %zu for sizes %zu and %zu", level.brushCount(), level.entityCount(), brushSize,
                  entitySize);
    }
    // Every byte pattern is a record, and its stored form gives the bytes back.
    for (std::size_t b = 0; b < stored.brushes.size(); ++b) {
        if (!(level.brushTable[b] == decodeBrush(stored.brushes[b]))) violation("brush %zu loaded unlike its bytes", b);
        if (encodeBrush(level.brushTable[b]) != stored.brushes[b]) violation("brush %zu does not encode back", b);
    }
    for (std::size_t e = 0; e < stored.entities.size(); ++e) {
        if (!(level.entityTable[e] == decodeEntity(stored.entities[e]))) {
            violation("entity %zu loaded unlike its bytes", e);
        }
        if (encodeEntity(level.entityTable[e]) != stored.entities[e]) violation("entity %zu does not encode back", e);
    }
    if (lowestFreeDescriptor() != freeBefore) violation("the load left a file open");

    // Radians of 2^64 or more cannot be reduced: an exponent byte of 0xC7 or
    // more in degrees always gets there, 0xC5 or less never; 0xC6 depends on
    // the fraction.
    const std::vector<std::size_t> written = writtenBrushes();
    std::optional<std::size_t> mustFailAt, mayFailFrom;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const int exponent = largestExponent(rawBrush(stored.brushes[written[i]]));
        if (exponent >= 0xC6 && !mayFailFrom) mayFailFrom = i;
        if (exponent >= 0xC7) {
            mustFailAt = i;
            break;
        }
    }

    std::optional<FatalError> failure;
    try {
        writeMap(level, mapName);
    } catch (const FatalError& error) {
        failure = error;
    }
    const std::optional<std::string> map = readWhole(mapName);
    if (!map) violation("no map file after writeMap");

    if (!failure) {
        if (mustFailAt) violation("writeMap succeeded past a brush turned by 2^64 radians or more");
        if (lowestFreeDescriptor() != freeBefore) violation("writeMap left a file open");
        const WalkResult walked = walkMap(*map, level, false);
        if (walked.brushBlocksStarted != written.size()) {
            violation("%zu brush blocks for %zu owned brushes", walked.brushBlocksStarted, written.size());
        }
        return;
    }

    if (!documented(failure->number)) {
        violation("writeMap failed with undocumented number %d", failure->number);
    }
    if (failure->number != errnum::TrigRange || failure->site != Site::TrigRange || !mayFailFrom) {
        violation("writeMap failed with %d at %s", failure->number, std::string(siteLocation(failure->site)).c_str());
    }
    if (map->size() % MapBufferSize != 0) violation("cut-short map of %zu bytes", map->size());
    const WalkResult walked = walkMap(*map, level, true);
    // The failing brush's "   {" line goes out before its corners, and nothing after it.
    if (mustFailAt && walked.brushBlocksStarted > *mustFailAt + 1) {
        violation("a brush block after one that cannot be computed was started");
    }
    // The map file of a failed writeMap is closed as it goes, what had not
    // been handed over dropped: nothing is left open.
    if (lowestFreeDescriptor() != freeBefore) violation("a failed writeMap left a file open");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamro-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) violation("mkdtemp failed: %s", std::strerror(errno));
    char resolved[4096];
    if (::realpath(pattern.c_str(), resolved) == nullptr) violation("realpath failed");
    workDir = resolved;
    baseName = workDir + "/lvl";
    brushName = baseName + ".k_b";
    entityName = baseName + ".k_e";
    mapName = baseName + ".map";
    cornerReference = new reference::Reference;  // lives as long as the process
    std::atexit(removeWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkOne(data, size);
    return 0;
}
