// Test fixtures: levels built from readable fields, written as real files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "level/records.h"

namespace tamro::test {

// The Real6 nearest to `value` (which must be finite and in range).
Real6 real6(double value);

// The Real6 with these six bytes in storage order.
Real6 real6Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                 std::uint8_t b4, std::uint8_t b5);

LengthText<TextureRoom> texture(std::string_view name);
LengthText<KeyLineRoom> keyLine(std::string_view text);

// An entity with these key lines (1 to 6, in order) and no origin line.
EntityRecord entity(std::vector<std::string_view> keyLines);

std::string brushFileBytes(const std::vector<BrushRecord>& brushes);
std::string entityFileBytes(const std::vector<EntityRecord>& entities);

// Writes base.k_b and base.k_e.
void writeLevel(const std::filesystem::path& base, const std::vector<BrushRecord>& brushes,
                const std::vector<EntityRecord>& entities);

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// The level shipped in examples/: a small room with a light and a door.
struct ExampleLevel {
    std::vector<BrushRecord> brushes;
    std::vector<EntityRecord> entities;
};
ExampleLevel exampleLevel();

}  // namespace tamro::test
