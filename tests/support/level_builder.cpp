/*
 * Record builders take doubles, small integers and strings and fill the fields of brush and entity
 * records; the encoders then turn each record into a fixed block of bytes, and the blocks are
 * joined in table order into one file per table. A brush refers to its entity by position in the
 * entity table, so the order of that table matters. Input that does not fit a field throws instead
 * of being cut, and so do failed reads and writes. The hex helpers turn bytes into text and back.
 */
#include "support/level_builder.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "numeric/real6.h"

namespace tamro::test {

Real6 real6(double value) {
    // Zero has no leading 1 bit to normalise, so it skips the conversion below; -0.0 compares
    // equal to 0 and takes this way too.
    if (value == 0) return Real6{};
    int exp2 = 0;
    const double fraction = std::frexp(std::fabs(value), &exp2);  // [0.5, 1)
    // 53 significant bits fit the 64-bit significand exactly.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    // The fraction scaled by 2^64 has its top bit set, so the significand reads as 1.x and the
    // exponent is one less than frexp's. For 45, frexp gives 0.703125 and 6: the significand is
    // 0xB400000000000000 and the exponent 5 plus the bias.
    const Extended wide{
        .negative = value < 0,
        .exponent = static_cast<std::uint16_t>(exp2 - 1 + ExtendedBias),
        .significand = significand,
    };
    return extendedToReal6(wide);
}

Real6 real6Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5) {
    return Real6{{b0, b1, b2, b3, b4, b5}};
}

namespace {
template <std::size_t Room>
LengthText<Room> lengthText(std::string_view text) {
    // Checked before the copy, which would otherwise run past the room; a text of exactly Room
    // bytes still fits.
    if (text.size() > Room) throw std::invalid_argument("text longer than its field");
    LengthText<Room> field;
    field.length = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) field.room[i] = static_cast<std::uint8_t>(text[i]);
    return field;
}
}  // namespace

LengthText<TextureRoom> texture(std::string_view name) { return lengthText<TextureRoom>(name); }
LengthText<KeyLineRoom> keyLine(std::string_view text) { return lengthText<KeyLineRoom>(text); }

EntityRecord entity(std::vector<std::string_view> keyLines) {
    // keyLines is indexed without a check below, so the count is tested first. Lines not given
    // keep the state of a fresh record.
    if (keyLines.size() > KeyLineCount) throw std::invalid_argument("more than six key lines");
    EntityRecord record;
    for (std::size_t k = 0; k < keyLines.size(); ++k) record.keyLines[k] = keyLine(keyLines[k]);
    return record;
}

Angles degrees(double x, double y, double z) { return {real6(x), real6(y), real6(z)}; }

// The owner is stored as given, without a check that such an entity exists. A texture name longer
// than its field throws.
BrushRecord box(Xyz centre, Xyz half, std::uint16_t owner, std::string_view tex, Angles angles) {
    return BrushRecord{.centerX = centre.x,
                       .centerY = centre.y,
                       .centerZ = centre.z,
                       .halfExtentX = half.x,
                       .halfExtentY = half.y,
                       .halfExtentZ = half.z,
                       .angleX = angles.x,
                       .angleY = angles.y,
                       .angleZ = angles.z,
                       .ownerEntity = owner,
                       .texture = texture(tex)};
}

// The record is taken by value, so the caller's own copy stays as it was.
EntityRecord withOrigin(EntityRecord record, std::uint8_t flag, Xyz origin) {
    record.originFlag = flag;
    record.originX = origin.x;
    record.originY = origin.y;
    record.originZ = origin.z;
    return record;
}

// Slots follow each other with no header, count or separator, so an entry's place in the vector
// fixes its offset. An empty vector gives an empty string.
std::string brushFileBytes(const std::vector<BrushRecord>& brushes) {
    std::string bytes;
    for (const BrushRecord& brush : brushes) {
        const BrushBytes slot = encodeBrush(brush);
        bytes.append(reinterpret_cast<const char*>(slot.data()), slot.size());
    }
    return bytes;
}

std::string entityFileBytes(const std::vector<EntityRecord>& entities) {
    std::string bytes;
    for (const EntityRecord& record : entities) {
        const EntityBytes slot = encodeEntity(record);
        bytes.append(reinterpret_cast<const char*>(slot.data()), slot.size());
    }
    return bytes;
}

void writeLevel(const std::filesystem::path& base, const std::vector<BrushRecord>& brushes,
                const std::vector<EntityRecord>& entities) {
    // The suffix is appended, not swapped for an extension, so a base named a.b gives a.b.k_b. The
    // brush file is written first and stays behind if the entity file fails.
    writeFile(base.string() + ".k_b", brushFileBytes(brushes));
    writeFile(base.string() + ".k_e", entityFileBytes(entities));
}

void writeLevel(const std::filesystem::path& base, const LevelData& level) {
    writeLevel(base, level.brushTable, level.entityTable);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here as well, since writing to a stream that did not open leaves it
    // in a failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : bytes) {
        // The space goes before each pair except the first, so the text has none at either end.
        if (!text.empty()) text += ' ';
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

std::string hex(std::string_view bytes) {
    // Viewed as unsigned, bytes from 0x80 up stay positive; as signed char they could make b >> 4
    // a negative index into Digits.
    return hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string unhex(std::string_view text) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw std::invalid_argument("not a hex digit: " + std::string(1, c));
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Spaces are skipped only between pairs: "4000" equals "40 00", but "4 0" throws because
        // the space is read as the second digit. A lone digit at the end stops here.
        if (i + 1 >= text.size()) throw std::invalid_argument("odd number of hex digits");
        bytes += static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1]));
        i += 2;
    }
    return bytes;
}

ExampleLevel exampleLevel() {
    ExampleLevel level;
    EntityRecord world = entity({R"("classname" "worldspawn")", R"("message" "Example hall")"});
    const EntityRecord light = withOrigin(entity({R"("classname" "light")", R"("light" "300")"}), 1, {0, 0, 96});
    const EntityRecord player =
        withOrigin(entity({R"("classname" "info_player_start")", R"("angle" "90")"}), 1, {0, -160, 24});
    EntityRecord door = entity({R"("classname" "func_door")", R"("angle" "-1")", R"("speed" "100")"});
    // These positions are the owner numbers used below: world 0, light 1, player 2, door 3.
    // Reordering them would give the door leaf to another entity.
    level.entities = {world, light, player, door};

    // The faces meet: the floor's top is at -8 + 8 = 0, the ceiling's underside at 200 - 8 = 192,
    // and the walls run from -16 to 208, covering the edges of both.
    level.brushes = {
        box({0, 0, -8}, {256, 256, 8}, 0, "floor1"),    // floor
        box({0, 0, 200}, {256, 256, 8}, 0, "ceil1"),    // ceiling
        box({-264, 0, 96}, {8, 256, 112}, 0, "wall1"),  // west wall
        box({264, 0, 96}, {8, 256, 112}, 0, "wall1"),   // east wall
        box({0, 264, 96}, {256, 8, 112}, 0, "wall1"),   // north wall
        box({0, -264, 96}, {256, 8, 112}, 0, "wall1"),  // south wall
    };
    // Angles left unset stay zero, so the ramp and the pillar each turn about one axis while the
    // slab turns about all three.
    BrushRecord ramp = box({0, 128, 24}, {64, 32, 8}, 0, "metal2");
    ramp.angleX = real6(15);  // a tilted ramp
    BrushRecord pillar = box({128, 0, 64}, {16, 16, 64}, 0, "stone3");
    pillar.angleZ = real6(45);
    BrushRecord slab = box({-128, -64, 32}, {24, 24, 4}, 0, "metal2");
    slab.angleX = real6(30);
    slab.angleY = real6(45);
    slab.angleZ = real6(60);
    // Owned by entity 3, the door. It stands on the floor, from z 0 to 112, and its back at y 254
    // stays 2 units clear of the north wall's face at 256.
    BrushRecord doorLeaf = box({0, 250, 56}, {32, 4, 56}, 3, "door1");
    level.brushes.insert(level.brushes.end(), {ramp, pillar, slab, doorLeaf});
    return level;
}

}  // namespace tamro::test
