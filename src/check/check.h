// The findings of tamro-check: what in a level a map compiler or editor
// refuses or flags, or what the conversion drops, although the conversion
// itself succeeds without a word. Pure functions over the loaded level; the
// corners come from the converter's own geometry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_data.h"

namespace tamro {

struct Finding {
    std::string file;    // the level file the record is in
    std::size_t record;  // 1 for the first record, as a person counts
    std::string text;    // what is wrong and what it leads to

    friend bool operator==(const Finding&, const Finding&) = default;
};

struct LevelFiles {
    std::string brushFile;   // shown in the brush findings
    std::string entityFile;  // shown in the entity findings
};

// The findings of the brush file in record order, then those of the entity
// file. A brush left out of the map gets that finding only. A brush whose
// angle ends the conversion with error 207 is reported and the check goes
// on; any other fatal error is raised.
std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files);

// "FILE:RECORD: text", the form compilers report in.
std::string findingLine(const Finding& finding);

// "NAME: 2 findings in 10 brushes and 4 entities", "NAME: no findings in ...".
std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount);

}  // namespace tamro
