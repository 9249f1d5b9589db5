// The findings of tamro-check: what in a level a map compiler or editor
// refuses or flags, or what the conversion drops, although the conversion
// itself succeeds without a word. Pure functions over the loaded level; the
// corners come from the converter's own geometry. The walk over the level is
// here; texture names, key lines and brush geometry have a file each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/key_tokens.h"
#include "check/texture_names.h"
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

// The names of the files the level was read from (other letter case than
// typed, when found so); "NAME.k_b" and "NAME.k_e" for a level built in memory.
LevelFiles levelFiles(const LevelData& level, std::string_view baseName);

// The findings of the brush file in record order, then those of the entity
// file. A brush left out of the map gets that finding only. The brush at
// which the conversion would end with error 207 is named so, and the check
// goes on; any other fatal error is raised.
// With `classes`, the classnames are judged by the designer's entity
// definitions rather than by their names.
std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files,
                                const EntityClasses* classes = nullptr);

// One line for each level file that the converter could not open for
// writing ("e1m1.k_b: read-only: ..."); it asks for write access and would
// end with runtime error 005.
std::vector<std::string> readOnlyLines(const LevelData& level);

// "FILE:RECORD: text", the form compilers report in.
std::string findingLine(const Finding& finding);

// "NAME: 2 findings in 10 brushes and 4 entities", "NAME: no findings in ...".
std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount);

}  // namespace tamro
