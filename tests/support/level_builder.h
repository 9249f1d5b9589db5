// Test fixtures: levels built from readable fields, written as real files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_data.h"
#include "level/records.h"

namespace tamro::test {

// The Real6 nearest to `value` (which must be finite and in range).
Real6 real6(double value);

// The Real6 with these six bytes in storage order.
Real6 real6Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5);

LengthText<TextureRoom> texture(std::string_view name);
LengthText<KeyLineRoom> keyLine(std::string_view text);

// An entity with these key lines (1 to 6, in order) and no origin line.
EntityRecord entity(std::vector<std::string_view> keyLines);

// Three 16-bit values: a centre, half-extents or an origin.
struct Xyz {
    std::int16_t x = 0, y = 0, z = 0;
};

// A brush's three angles as stored: degrees about X, Y and Z.
struct Angles {
    Real6 x{}, y{}, z{};
};

// The angles nearest to these degrees.
Angles degrees(double x, double y, double z);

// The one box builder of the tests: unturned unless angles are given.
BrushRecord box(Xyz centre, Xyz half, std::uint16_t owner = 0, std::string_view tex = "", Angles angles = {});

// `record` with this origin flag and origin.
EntityRecord withOrigin(EntityRecord record, std::uint8_t flag, Xyz origin);

std::string brushFileBytes(const std::vector<BrushRecord>& brushes);
std::string entityFileBytes(const std::vector<EntityRecord>& entities);

// Writes base.k_b and base.k_e.
void writeLevel(const std::filesystem::path& base, const std::vector<BrushRecord>& brushes,
                const std::vector<EntityRecord>& entities);

void writeLevel(const std::filesystem::path& base, const LevelData& level);

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// Bytes as upper-case hex pairs with one space between, "40 00 E0 FF": the
// form in which record layouts are written down, and readable in a failure.
std::string hex(std::span<const std::uint8_t> bytes);
std::string hex(std::string_view bytes);
// The bytes of such a text; anything but hex digit pairs and spaces throws.
std::string unhex(std::string_view text);

// The level shipped in examples/: a small room with a light and a door.
struct ExampleLevel {
    std::vector<BrushRecord> brushes;
    std::vector<EntityRecord> entities;
};
ExampleLevel exampleLevel();

}  // namespace tamro::test
