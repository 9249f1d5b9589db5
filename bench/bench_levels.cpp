/*
 * Builds synthetic levels from a seed and writes them out in the records' stored form. makeLevel
 * owns one generator and lends it to the source of angles, so positions, sizes and angles all come
 * from a single stream of words. The entity table is filled first and then the brush table, each
 * brush taking its box before its three angles. Adding, dropping or moving a draw therefore shifts
 * everything drawn after it. Angles are put together bit by bit as Real6 values, and
 * writeLevelFiles passes each record through its encoder into one file per table.
 */
#include "bench/bench_levels.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "numeric/real6.h"

namespace tamro::bench {

namespace {

// The generator's raw words are fixed by the standard; distributions are not,
// so values are cut from the words by hand.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t bits() { return engine_(); }
    // Uniform enough in [low, high] for fixtures.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        // Both ends can come up. For between(-3, 8) the span is 12, so the word 25 gives 25 % 12 =
        // 1 and the result -2. high must not be below low: with high = low - 1 the span would be 0
        // and the remainder undefined.
        return low + static_cast<std::int64_t>(bits() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::mt19937_64 engine_;
};

// A Real6 of magnitude 2^(power) * (1 + fraction / 2^39).
Real6 real6From(bool negative, int power, std::uint64_t fraction) {
    // Callers pass whole random words; a bit left above the 39 would land in the sign bit of the
    // last byte.
    fraction &= (std::uint64_t{1} << 39) - 1;
    Real6 r;
    // The byte must stay within 1 to 255; the callers here use powers from -120 to 62, which give
    // 9 to 191.
    r.bytes[0] = static_cast<std::uint8_t>(129 + power);
    for (int i = 0; i < 4; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    // For -90 the power is 6 and the fraction 26 << 33, so byte 0 is 135, bytes 1 to 4 are 0 and
    // this one is 0x34 | 0x80 = 0xB4.
    r.bytes[5] = static_cast<std::uint8_t>((fraction >> 32) | (negative ? 0x80u : 0u));
    return r;
}

// A whole number of degrees, exactly.
Real6 wholeDegrees(std::int64_t degrees) {
    // Zero has no leading 1 bit, so a power and a fraction cannot express it.
    if (degrees == 0) return Real6{};
    const bool negative = degrees < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -degrees : degrees);
    int power = 0;
    while (magnitude >> (power + 1) != 0) ++power;
    // The leading 1 bit is implied, so it is taken off and the rest moved to the top of the 39
    // bits. The shift needs a power of at most 39, that is, a magnitude below 2^40.
    const std::uint64_t fraction = (magnitude - (std::uint64_t{1} << power)) << (39 - power);
    return real6From(negative, power, fraction);
}

class AngleSource {
public:
    AngleSource(AngleKind kind, Random& random) : kind_(kind), random_(random) {}

    Real6 next() {
        switch (kind_) {
            case AngleKind::Zero:
                return Real6{};
            case AngleKind::Distinct:
                return distinct();
            case AngleKind::Mixed:
                return mixed();
            case AngleKind::Wild:
                return random_.between(0, 3) == 0 ? anyMagnitude() : mixed();
            case AngleKind::Repeated: {
                // A dozen, as a designed level repeats its few angles.
                static constexpr std::int64_t Degrees[12] = {37, -12, 101, 45, 90, -30, 15, 200, -135, 60, 7, 330};
                // Each brush takes three angles, so four brushes use up the dozen and the fifth
                // starts again at 37.
                return wholeDegrees(Degrees[next_++ % 12]);
            }
        }
        return Real6{};
    }

private:
    // Between 1/8 and 512 degrees of either sign, never seen before.
    Real6 distinct() {
        for (;;) {
            const Real6 r =
                real6From((random_.bits() & 1) != 0, static_cast<int>(random_.between(-3, 8)), random_.bits());
            // The six bytes packed into one integer identify the value exactly; a repeat is thrown
            // away and drawn again.
            std::uint64_t key = 0;
            for (std::uint8_t b : r.bytes) key = key << 8 | b;
            if (seen_.insert(key).second) return r;
        }
    }

    // From about 10^-36 degrees up to 2^63, where radians are still below 2^57.
    Real6 anyMagnitude() {
        return real6From((random_.bits() & 1) != 0, static_cast<int>(random_.between(-120, 62)), random_.bits());
    }

    Real6 mixed() {
        // Values 5 to 7 fall to the default, so three angles in eight are distinct ones. Only
        // those enter seen_; the whole degrees of cases 1 and 2 can repeat.
        switch (random_.between(0, 7)) {
            case 0:
                return Real6{};
            case 1:
                return wholeDegrees(90 * random_.between(-8, 8));
            case 2:
                return wholeDegrees(random_.between(-360, 360));
            case 3:  // small: a thousandth of a degree up to one degree
                return real6From((random_.bits() & 1) != 0, static_cast<int>(random_.between(-10, -1)), random_.bits());
            case 4:  // huge: far beyond one turn, still well below 2^63 radians
                return real6From((random_.bits() & 1) != 0, static_cast<int>(random_.between(10, 60)), random_.bits());
            default:
                return distinct();
        }
    }

    AngleKind kind_;
    // Borrowed from makeLevel, so the generator must outlive this object.
    Random& random_;
    std::size_t next_ = 0;
    std::unordered_set<std::uint64_t> seen_;
};

template <std::size_t Room>
LengthText<Room> text(const std::string& value) {
    // Checked first because the loop below copies value.size() bytes into an array meant for Room
    // of them.
    if (value.size() > Room) throw std::invalid_argument("text longer than its field");
    LengthText<Room> field;
    field.length = static_cast<std::uint8_t>(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) field.room[i] = static_cast<std::uint8_t>(value[i]);
    return field;
}

std::int16_t int16(std::int64_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

// Names must match exactly, in lower case; kind is left untouched when the result is false.
bool parseAngleKind(std::string_view name, AngleKind& kind) {
    if (name == "zero")
        kind = AngleKind::Zero;
    else if (name == "distinct")
        kind = AngleKind::Distinct;
    else if (name == "mixed")
        kind = AngleKind::Mixed;
    else if (name == "wild")
        kind = AngleKind::Wild;
    else if (name == "repeated")
        kind = AngleKind::Repeated;
    else
        return false;
    return true;
}

LevelData makeLevel(std::int32_t brushes, std::int32_t entities, AngleKind kind, std::uint64_t seed) {
    Random random(seed);
    AngleSource angles(kind, random);
    LevelData level;
    level.brushTable.reserve(static_cast<std::size_t>(brushes));
    level.entityTable.reserve(static_cast<std::size_t>(entities));
    // Entity 0 is the world and the others are doors with a random origin. No angle has been drawn
    // yet, so the same seed and entity count give the same entities for every kind.
    for (std::int32_t e = 0; e < entities; ++e) {
        EntityRecord entity;
        if (e == 0) {
            entity.keyLines[0] = text<KeyLineRoom>("\"classname\" \"worldspawn\"");
            entity.keyLines[1] = text<KeyLineRoom>("\"message\" \"Timing hall\"");
        } else {
            entity.keyLines[0] = text<KeyLineRoom>("\"classname\" \"func_door\"");
            entity.keyLines[2] = text<KeyLineRoom>("\"speed\" \"" + std::to_string(e) + "\"");
            entity.originFlag = 1;
            entity.originX = int16(random.between(-4096, 4096));
            entity.originY = int16(random.between(-4096, 4096));
            entity.originZ = int16(random.between(-512, 512));
        }
        level.entityTable.push_back(entity);
    }
    // Every third brush goes to the other entities in turn: with 101 entities, brush 0 belongs to
    // entity 1, brush 3 to entity 2, brush 297 to entity 100 and brush 300 to entity 1 again. With
    // one entity or none the owner is 0, which also avoids a remainder by zero.
    for (std::int32_t b = 0; b < brushes; ++b) {
        BrushRecord brush;
        if (kind == AngleKind::Wild) {
            // Any 16-bit value, with the ends of the range (where negation
            // and wrapping matter) far more often than chance would give.
            const auto any = [&random] {
                const std::int64_t pick = random.between(0, 15);
                return int16(pick == 0 ? -32768 : pick == 1 ? 32767 : pick == 2 ? 0 : random.between(-32768, 32767));
            };
            brush.centerX = any();
            brush.centerY = any();
            brush.centerZ = any();
            brush.halfExtentX = any();
            brush.halfExtentY = any();
            brush.halfExtentZ = any();
        } else {
            // Centre plus half-extent stays within 16 bits, at most 16383 + 2048 = 18431 on X and
            // Y, so an unturned box does not wrap.
            brush.centerX = int16(random.between(-16384, 16383));
            brush.centerY = int16(random.between(-16384, 16383));
            brush.centerZ = int16(random.between(-4096, 4095));
            brush.halfExtentX = int16(random.between(1, 2048));
            brush.halfExtentY = int16(random.between(1, 2048));
            brush.halfExtentZ = int16(random.between(1, 512));
        }
        // Zero angles draw no words and mixed ones do, so two such levels of one seed differ in
        // their boxes from the second brush on.
        brush.angleX = angles.next();
        brush.angleY = angles.next();
        brush.angleZ = angles.next();
        // Most brushes belong to the world, the rest are spread over the others.
        brush.ownerEntity = static_cast<std::uint16_t>(entities <= 1 || b % 3 != 0 ? 0 : 1 + (b / 3) % (entities - 1));
        brush.texture = text<TextureRoom>("wall" + std::to_string(b % 97));
        level.brushTable.push_back(brush);
    }
    return level;
}

void writeLevelFiles(const LevelData& level, const std::filesystem::path& base) {
    const auto write = [](const std::filesystem::path& path, const auto& table, auto encode) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& record : table) {
            const auto bytes = encode(record);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // A failed open or write only marks the stream, and closing flushes what is still
        // buffered, so one check after the close catches all three.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path.string());
    };
    // The suffix is appended rather than swapped in, so a base such as a.b becomes a.b.k_b.
    write(std::filesystem::path(base.string() + ".k_b"), level.brushTable, encodeBrush);
    write(std::filesystem::path(base.string() + ".k_e"), level.entityTable, encodeEntity);
}

}  // namespace tamro::bench
