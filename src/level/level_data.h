// The loaded level: both tables with their counts. Filled once by
// `loadLevel`, read-only afterwards. The tables start with room for the
// classic capacities and grow for larger levels, so nothing is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "level/records.h"

namespace tamro {

inline constexpr std::size_t BrushCapacity = 651;
inline constexpr std::size_t EntityCapacity = 101;

using BrushTable = std::vector<BrushSlot>;    // slot i holds record i of the brush file
using EntityTable = std::vector<EntitySlot>;  // slot i holds record i of the entity file

struct LevelData {
    BrushTable brushTable;
    EntityTable entityTable;
    std::int32_t brushCount = 0;
    std::int32_t entityCount = 0;
};

}  // namespace tamro
