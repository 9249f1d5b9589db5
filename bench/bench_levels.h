// Levels for timing: built in memory from a seed, so every run of a
// benchmark or of the comparison script sees the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "level/level_data.h"

namespace tamro::bench {

enum class AngleKind {
    Zero,      // all three angles 0: the corners are the centre plus the half-extents
    Distinct,  // every angle a different random value, few of them round
    Mixed,     // zero, quarter turns, small, ordinary, negative and huge angles
    Wild,      // mixed angles, tiny ones too, on boxes and centres of any 16-bit value
    Repeated,  // the same three non-zero angles on every brush: rotations, no new sines
};

// zero, distinct, mixed, wild or repeated; returns false for a name it does not know.
bool parseAngleKind(std::string_view name, AngleKind& kind);

// `brushes` boxes spread over `entities` entities (the first owns most of
// them), with angles of `kind`; the same seed gives the same level.
LevelData makeLevel(std::int32_t brushes, std::int32_t entities, AngleKind kind, std::uint64_t seed = 1);

// Writes base.k_b and base.k_e with the records of `level` in their stored form.
void writeLevelFiles(const LevelData& level, const std::filesystem::path& base);

}  // namespace tamro::bench
