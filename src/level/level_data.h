// The loaded level: the brush and entity records in file order. Filled once
// by `loadLevel`, read-only afterwards. The tables start with room for the
// level format's capacities (651 brushes, 101 entities) and grow for larger
// levels, so nothing is refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/platform_io.h"
#include "level/records.h"

namespace tamro {

inline constexpr std::size_t BrushCapacity = 651;
inline constexpr std::size_t EntityCapacity = 101;

using BrushTable = std::vector<BrushRecord>;    // slot i holds record i of the brush file
using EntityTable = std::vector<EntityRecord>;  // slot i holds record i of the entity file

// A level file as it was read: the name opened (other letter case than
// typed, when it was found so) and which file that is.
struct SourceFile {
    std::string name;
    platform::FileId id;
};

struct LevelData {
    BrushTable brushTable;
    EntityTable entityTable;
    std::vector<SourceFile> sourceFiles;  // the brush file, then the entity file; none when built in memory

    std::size_t brushCount() const { return brushTable.size(); }
    std::size_t entityCount() const { return entityTable.size(); }
};

}  // namespace tamro
