// Writes the levels that scripts/check-platforms runs on every platform.
//
// Usage: make_platform_levels OUTDIR [SEED]
//
// Each level is OUTDIR/NAME.k_b and, where the level has one, OUTDIR/NAME.k_e.
// The random parts come from the tests' one level generator
// (support/random_level.h), and every real function is MPFR's: the same
// seed gives the same bytes on every host.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/box_corner.h"
#include "level/records.h"
#include "numeric/extended.h"
#include "numeric/mpfr_number.h"
#include "numeric/real6.h"
#include "numeric/sine_cosine.h"
#include "support/level_builder.h"
#include "support/random_level.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// --- reals ----------------------------------------------------------------------

// The Real6 `steps` units in the last place away from `value`, same sign.
Real6 real6Next(const Real6& value, std::int64_t steps) {
    const auto& b = value.bytes;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = fraction << 8 | b[static_cast<std::size_t>(i)];
    const bool negative = (b[5] & 0x80) != 0;
    fraction &= FractionMask;
    const std::uint64_t index = (std::uint64_t{b[0]} << 39) + fraction + static_cast<std::uint64_t>(steps);
    return raw6(static_cast<int>(index >> 39), index & FractionMask, negative);
}

// MPFR at double precision, so that no host's libm decides a level.
using Real = MpfrNumber<53>;

// f(x, y) for hypot and atan2.
double mpfrOf(int (*function)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), double x, double y) {
    Real a, b, r;
    mpfr_set_d(a.get(), x, MPFR_RNDN);
    mpfr_set_d(b.get(), y, MPFR_RNDN);
    function(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r.toDouble();
}

double acosOf(double x) {
    Real a, r;
    mpfr_set_d(a.get(), x, MPFR_RNDN);
    mpfr_acos(r.get(), a.get(), MPFR_RNDN);
    return r.toDouble();
}

// --- records --------------------------------------------------------------------

// A length byte, then the text padded to the room with filler bytes (never
// zeros, so a reader that runs past the length shows). `length` may differ
// from the text's to store an out-of-format length.
template <std::size_t Room>
LengthText<Room> textField(std::string_view data, int length = -1) {
    LengthText<Room> field;
    field.room.fill(0xA5);
    if (data.size() > Room) data = data.substr(0, Room);
    for (std::size_t i = 0; i < data.size(); ++i) field.room[i] = static_cast<std::uint8_t>(data[i]);
    field.length = static_cast<std::uint8_t>(length < 0 ? static_cast<int>(data.size()) : length);
    return field;
}

using Triple = std::array<int, 3>;

// Values outside the 16-bit range wrap, as two's complement does.
std::int16_t wrap(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// The tests' box with ints that wrap, the texture in a filled field.
BrushRecord brush(Triple centre = {0, 0, 0}, Triple half = {16, 16, 16}, Angles angles = {}, int owner = 0,
                  std::string_view tex = "wall", int textureLength = -1) {
    BrushRecord record =
        box({wrap(centre[0]), wrap(centre[1]), wrap(centre[2])}, {wrap(half[0]), wrap(half[1]), wrap(half[2])},
            static_cast<std::uint16_t>(owner & 0xFFFF), "", angles);
    record.texture = textField<TextureRoom>(tex, textureLength);
    return record;
}

EntityRecord entityOf(const std::vector<std::string>& keys, int flag = 0, Triple origin = {0, 0, 0},
                      const std::vector<int>& lengths = {}) {
    EntityRecord record;
    record.originFlag = static_cast<std::uint8_t>(flag);
    record.originX = wrap(origin[0]);
    record.originY = wrap(origin[1]);
    record.originZ = wrap(origin[2]);
    for (std::size_t k = 0; k < KeyLineCount; ++k) {
        const std::string key = k < keys.size() ? keys[k] : std::string();
        record.keyLines[k] = textField<KeyLineRoom>(key, k < lengths.size() ? lengths[k] : -1);
    }
    return record;
}

Real6& angleOf(Angles& angles, std::size_t axis) { return axis == 0 ? angles.x : axis == 1 ? angles.y : angles.z; }

Angles angleAbout(std::size_t axis, const Real6& angle) {
    Angles angles{};
    angleOf(angles, axis) = angle;
    return angles;
}

Triple randomTriple(Random& rng) {
    const Xyz v = randomXyz(rng);
    return {v.x, v.y, v.z};
}

// --- ties ----------------------------------------------------------------------------

// The converter's radian value of `degrees`, and a cos r - b sin r in doubles.
double rotated(int a, int b, const Real6& degrees) {
    const SineCosine turn = sineCosineMpfr(real6ToExtended(degToRad(degrees)));
    return a * extendedToDouble(turn.cosine) - b * extendedToDouble(turn.sine);
}

struct Tie {
    int a, b;
    Real6 angle;
};

// Integers (a, b) and an angle for which a cos r - b sin r lies within a
// quarter of half a Real6 unit of an odd multiple of 0.5, so that the Real6
// rounding makes it an exact tie k + 0.5 for the integer rounding.
Tie findTie(Random& rng) {
    const double radiansPerDegree = extendedToDouble(RadiansPerDegree);
    for (;;) {
        const int a = static_cast<int>(rng.between(-32767, 32767));
        const int b = rng.chance(0.3) ? 0 : static_cast<int>(rng.between(-32767, 32767));
        const double radius = mpfrOf(mpfr_hypot, a, b);
        if (radius < 4) continue;
        // Aim close to the radius: there the value moves slowly with the
        // angle, so Real6 steps of the angle come close to the target.
        const double magnitude = std::floor(radius * rng.uniform(0.6, 0.999)) + 0.5;
        const double target = rng.coin() ? magnitude : -magnitude;
        const double phase = mpfrOf(mpfr_atan2, b, a);
        const double branch = rng.coin() ? 1 : -1;
        const double radians = branch * acosOf(target / radius) - phase;
        const Real6 start = real6(radians / radiansPerDegree);
        int exponent = 0;
        (void)std::frexp(target, &exponent);
        const double halfUnit = std::ldexp(1.0, exponent - 41);
        for (int step = -300; step <= 300; ++step) {
            const Real6 angle = real6Next(start, step);
            if (std::fabs(rotated(a, b, angle) - target) < 0.25 * halfUnit) return {a, b, angle};
        }
    }
}

// A brush whose corner 2 (+X, +Y, +Z) meets an exact tie in the rotation
// about `axis`; the pairs are (Y, Z), (X, Z) and (X, Y).
BrushRecord tieBrush(Random& rng, std::size_t axis) {
    const Tie tie = findTie(rng);
    const int third = static_cast<int>(rng.between(-1000, 1000));
    Triple half = axis == 0   ? Triple{third, tie.a, tie.b}
                  : axis == 1 ? Triple{tie.a, third, tie.b}
                              : Triple{tie.a, tie.b, third};
    Angles angles = angleAbout(axis, tie.angle);
    if (rng.chance(0.3)) {  // later rotations by quarter turns carry the tie on
        for (std::size_t i = axis + 1; i < 3; ++i) {
            angleOf(angles, i) = real6(90.0 * static_cast<double>(rng.between(-4, 4)));
        }
    }
    const int cx = static_cast<int>(rng.between(-100, 100));
    const int cy = static_cast<int>(rng.between(-100, 100));
    return brush({cx, cy, 0}, half, angles, 0, "tie");
}

// --- the levels ------------------------------------------------------------------------

using Brushes = std::vector<BrushRecord>;
using Entities = std::vector<EntityRecord>;

struct Level {
    Brushes brushes;
    Entities entities;
};

const EntityRecord World = entityOf({R"("classname" "worldspawn")", R"("message" "platform check")"});

Entities worldAnd(Random& rng, int others) {
    Entities entities{World};
    for (int i = 0; i < others; ++i) entities.push_back(randomEntity(rng));
    return entities;
}

Level fullCapacity(Random& rng) {
    Entities entities = worldAnd(rng, 100);
    Brushes brushes;
    for (int i = 0; i < 651; ++i) brushes.push_back(randomBrush(rng, 101, Reach::Far));
    return {brushes, entities};
}

Level wrapAround(Random& rng) {
    Brushes b;
    const Angles all45{real6(45), real6(45), real6(45)};
    for (const int cx : {32767, 32766, -32768, -32767}) {
        b.push_back(brush({cx, cx, cx}, {1, 1, 1}));
        b.push_back(brush({cx, -cx, 0}, {30000, 30000, 30000}, all45));
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Triple half{30000, 30000, 30000};
        half[axis] = 0;
        b.push_back(brush({0, 0, 0}, half, angleAbout(axis, real6(45))));
        b.push_back(brush({0, 0, 0}, half, angleAbout(axis, real6(-45))));
    }
    const std::array<double, 3> sets[] = {{0, 0, 0},    {90, 0, 0},      {0, 90, 0},   {0, 0, 90},
                                          {45, 45, 45}, {180, 270, -90}, {30, 60, 120}};
    for (const auto& set : sets) {
        const Angles angles = degrees(set[0], set[1], set[2]);
        b.push_back(brush({0, 0, 0}, {-32768, -32768, -32768}, angles));
        b.push_back(brush({0, 0, 0}, {-32768, 32767, -1}, angles));
        b.push_back(brush({32767, -32768, 32767}, {32767, 32767, 32767}, angles));
    }
    const int centres[] = {32767, -32768, 32000, -32000};
    const int halves[] = {-32768, 32767, 30000, -30000, 23170, 23171};
    for (int i = 0; i < 40; ++i) {
        const Triple centre{rng.pick(centres), rng.pick(centres), rng.pick(centres)};
        const Triple half{rng.pick(halves), rng.pick(halves), rng.pick(halves)};
        b.push_back(brush(centre, half, randomAngles(rng, Reach::Far)));
    }
    return {b, {World}};
}

Level quarterTurns(Random& rng) {
    Brushes b;
    for (int degrees = -720; degrees <= 720; degrees += 90) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            b.push_back(brush({0, 0, 0}, {32767, -32767, 12345}, angleAbout(axis, real6(degrees))));
        }
    }
    b.push_back(brush({0, 0, 0}, {10000, 10000, 0}, angleAbout(2, real6(3600))));
    for (int i = 0; i < 60; ++i) {
        const Triple centre = randomTriple(rng);
        const Triple half = randomTriple(rng);
        Angles angles;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            angleOf(angles, axis) = real6(90.0 * static_cast<double>(rng.between(-40, 40)));
        }
        b.push_back(brush(centre, half, angles));
    }
    return {b, {World}};
}

Level ties(Random& rng) {
    // The known case: 5 cos - 5 sin is 4.5 + 4.9e-14, which Real6 makes 4.5.
    Brushes b{brush({0, 0, 0}, {5, 5, 5}, {real6Bytes(0x83, 0x4F, 0x58, 0xA4, 0x3E, 0x2F)}, 0, "tie")};
    for (std::size_t i = 0; i < 120; ++i) b.push_back(tieBrush(rng, i % 3));
    // No tie at the integer rounding arises from integers without a turn:
    // halves reached through quarter turns of odd sizes instead.
    for (const int size : {1, 3, 5, 32767, -32767}) {
        b.push_back(brush({0, 0, 0}, {size, size, size}, {real6(45), real6(45), real6(45)}, 0, "odd"));
    }
    return {b, {World}};
}

Level angleKinds(Random& rng) {
    const Real6 unusual[] = {
        Real6{},
        real6Bytes(0x00, 0x12, 0x34, 0x56, 0x78, 0x9A),
        real6Bytes(0x00, 0x00, 0x00, 0x00, 0x00, 0x80),
        raw6(1, 0),
        raw6(1, FractionMask, true),
        raw6(0x2A, 12345),
        real6(0.1),
        real6(-0.1),
        real6(1e-30),
        real6(1e-20),
        raw6(0xC4, FractionMask),
        raw6(0xC4, FractionMask, true),
        raw6(0xC5, 0),
        raw6(0xC5, std::uint64_t{1} << 38, true),
        real6(std::ldexp(1.0, 62)),
        real6(-std::ldexp(1.0, 62)),
        real6(1e15),
        real6(-1e18),
        real6(359.999999),
        real6(-0.000001),
        real6(720),
        real6(-1080),
    };
    Brushes b;
    for (const Real6& raw : unusual) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            b.push_back(brush({7, -7, 7}, {1000, -2000, 3000}, angleAbout(axis, raw)));
        }
        b.push_back(brush({0, 0, 0}, {32767, 100, -32768}, {raw, raw, raw}));
    }
    for (int i = 0; i < 200; ++i) {
        const Triple half = randomTriple(rng);
        Angles angles;
        for (std::size_t axis = 0; axis < 3; ++axis) angleOf(angles, axis) = randomRaw6(rng, 0, 0xC4);
        b.push_back(brush({0, 0, 0}, half, angles));
    }
    return {b, {World}};
}

Level textsAndOwners(Random&) {
    std::string high;
    for (int c = 0x80; c < 0xB2; ++c) high += static_cast<char>(c);
    std::string top;
    for (int c = 0xEF; c < 0x100; ++c) top += static_cast<char>(c);
    const Entities ents{
        World,
        entityOf({}, 0),
        entityOf({R"("classname" "door")", "", R"("speed" "100")"}, 1, {128, -64, 0}),
        entityOf({"    "}, 2, {1, 2, 3}),
        entityOf({high}, 255, {-32768, 32767, 0}),
        entityOf(std::vector<std::string>(6, std::string(50, 'x')), 1, {-32768, -32768, -32768}),
        entityOf({"", "", "", "", "", R"("last" "line")"}, 1, {0, 0, 0}),
    };
    const Brushes b{
        brush({0, 0, 0}, {16, 16, 16}, {}, 6, ""),
        brush({128, -64, 24}, {32, 16, 8}, {}, 2, "wood1"),
        brush({0, 0, 0}, {16, 16, 16}, {}, 7),
        brush({0, 0, 0}, {16, 16, 16}, {}, 65535),
        brush({0, 0, 0}, {16, 16, 16}, {}, 32768),
        brush({0, 0, 0}, {16, 16, 16}, {}, 2, std::string(17, 'A')),
        brush({0, 0, 0}, {16, 16, 16}, {}, 0, top),
        brush({0, 0, 0}, {16, 16, 16}, {}, 4, "\x01\x7f tab\there"),
        brush({0, 0, 0}, {0, 0, 0}, {}, 2),
        brush({0, 0, 0}, {-16, 16, -16}, {real6(10), real6(20), real6(30)}, 3),
    };
    return {b, ents};
}

Level outOfFormat(Random&) {
    // Length bytes beyond their room: every platform must still agree.
    const Entities ents{World, entityOf({std::string(50, 'k'), "short"}, 1, {5, 5, 5}, {51, 255})};
    const Brushes b{brush({0, 0, 0}, {16, 16, 16}, {}, 1, std::string(17, 't'), 18),
                    brush({0, 0, 0}, {16, 16, 16}, {}, 1, "abc", 255), brush({0, 0, 0}, {16, 16, 16}, {}, 0, "ok")};
    return {b, ents};
}

Level overCapacity(Random& rng) {
    Brushes brushes;
    for (int i = 0; i < 700; ++i) brushes.push_back(randomBrush(rng, 120, Reach::Far));
    return {brushes, worldAnd(rng, 119)};
}

Level radians263(Random&) {
    // Radian values from 2^63 up to below 2^64: whether they still compute or
    // end in 207 is the converter's choice, but every platform must agree.
    return {{brush({0, 0, 0}, {16, 16, 16}, {raw6(0xC5, FractionMask)}),
             brush({0, 0, 0}, {16, 16, 16}, angleAbout(1, raw6(0xC6, 0, true))),
             brush({0, 0, 0}, {16, 16, 16}, angleAbout(2, raw6(0xC6, std::uint64_t{1} << 38)))},
            {World}};
}

Level hugeAngles(Random& rng) {
    // Every angle far beyond one turn: the deepest argument reductions, up to
    // just below 2^63 radians.
    const auto angle = [&rng] {
        if (rng.chance(0.2)) return randomRaw6(rng, 0xC5, 0xC5, 38);
        return randomRaw6(rng, 0x88, 0xC4);
    };
    Brushes brushes;
    for (int i = 0; i < 651; ++i) {
        const Triple centre = randomTriple(rng);
        const Triple half = randomTriple(rng);
        const Angles angles{angle(), angle(), angle()};
        brushes.push_back(brush(centre, half, angles, static_cast<int>(rng.below(4)), "far"));
    }
    return {brushes, worldAnd(rng, 3)};
}

Real6 randomBytesAngle(Random& rng, int maxExponent) {
    Real6 angle;
    angle.bytes[0] = static_cast<std::uint8_t>(rng.between(0, maxExponent));
    for (std::size_t i = 1; i < 6; ++i) angle.bytes[i] = static_cast<std::uint8_t>(rng.below(256));
    return angle;
}

Level randomBytes(Random& rng) {
    // Angles of fully random bytes, the exponent byte kept below 0xC5.
    Brushes brushes;
    for (int i = 0; i < 651; ++i) {
        const Triple centre = randomTriple(rng);
        const Triple half = randomTriple(rng);
        const Angles angles{randomBytesAngle(rng, 0xC4), randomBytesAngle(rng, 0xC4), randomBytesAngle(rng, 0xC4)};
        const int owner = static_cast<int>(rng.below(101));
        BrushRecord random = brush(centre, half, angles, owner);
        random.texture = randomText<TextureRoom>(rng);
        brushes.push_back(random);
    }
    return {brushes, worldAnd(rng, 100)};
}

// Radian values of 2^64 or more: fatal error 207 at that brush, after other
// brushes have been written.
void fatal207(Random& rng, std::map<std::string, Level>& levels) {
    const std::pair<const char*, Angles> cases[] = {
        {"err207-x", angleAbout(0, raw6(0xC7, 0))},  // 2^70 degrees, 2^64.2 radians
        {"err207-y-neg", angleAbout(1, raw6(0xC9, 12345, true))},
        {"err207-z-max", angleAbout(2, raw6(0xFF, FractionMask))},
        {"err207-c6", angleAbout(0, raw6(0xC6, FractionMask))},  // just below 2^70 degrees
    };
    for (const auto& [name, angles] : cases) {
        Brushes good;
        for (int i = 0; i < 12; ++i) good.push_back(randomBrush(rng, 2, Reach::Far, 0));
        good.insert(good.begin() + 6, brush({0, 0, 0}, {16, 16, 16}, angles, 1, "far"));
        levels[name] = {good, {World, randomEntity(rng)}};
    }
    // Fully random bytes, every exponent allowed: most such levels end in 207.
    Brushes brushes;
    for (int i = 0; i < 40; ++i) {
        const Angles angles{randomBytesAngle(rng, 255), randomBytesAngle(rng, 255), randomBytesAngle(rng, 255)};
        brushes.push_back(brush({0, 0, 0}, {64, 64, 64}, angles));
    }
    levels["err207-random-bytes"] = {brushes, {World}};
}

void randomLevels(Random& rng, int count, std::map<std::string, Level>& levels) {
    for (int i = 0; i < count; ++i) {
        const int entities = static_cast<int>(rng.between(1, 101));
        const int brushCount = static_cast<int>(rng.between(1, 200));
        Brushes brushes;
        for (int k = 0; k < brushCount; ++k) brushes.push_back(randomBrush(rng, entities, Reach::Far));
        levels[(i < 10 ? "random-0" : "random-") + std::to_string(i)] = {brushes, worldAnd(rng, entities - 1)};
    }
}

int run(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_platform_levels OUTDIR [SEED]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20261222;
    fs::create_directories(out);
    Random rng(seed);

    // In this order, so that each level draws the same numbers every time.
    std::map<std::string, Level> levels;
    levels["full-capacity"] = fullCapacity(rng);
    levels["wrap-around"] = wrapAround(rng);
    levels["quarter-turns"] = quarterTurns(rng);
    levels["ties"] = ties(rng);
    levels["angle-kinds"] = angleKinds(rng);
    levels["texts-owners"] = textsAndOwners(rng);
    levels["out-of-format"] = outOfFormat(rng);
    levels["over-capacity"] = overCapacity(rng);
    levels["radians-2-63"] = radians263(rng);
    levels["huge-angles"] = hugeAngles(rng);
    levels["random-bytes"] = randomBytes(rng);
    fatal207(rng, levels);
    randomLevels(rng, 10, levels);
    for (const auto& [name, level] : levels) writeLevel(out / name, level.brushes, level.entities);

    // The loader's failures.
    const BrushRecord one = brush();
    writeFile(out / "short-brush-file.k_b", brushFileBytes({one, one}) + std::string(20, '\0'));
    writeFile(out / "short-brush-file.k_e", entityFileBytes({World}));
    writeFile(out / "empty-entity-file.k_b", brushFileBytes({one}));
    writeFile(out / "empty-entity-file.k_e", "");
    writeFile(out / "missing-entity-file.k_b", brushFileBytes({one}));
    // 205 (a value too large for Real6) cannot be reached from a level: the
    // largest angle gives about 2^121 radians and a rotated coordinate stays
    // below 46341, both far from 2^127.
    std::printf("%zu\n", levels.size() + 3);
    return 0;
}

}  // namespace
}  // namespace tamro::test

int main(int argc, char** argv) {
    try {
        return tamro::test::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_platform_levels: %s\n", error.what());
        return 1;
    }
}
