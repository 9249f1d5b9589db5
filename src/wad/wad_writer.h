// Writes the texture file of tamro-wad: created afresh (never in place of
// one of the level's own files, refused with 5), written whole, closed;
// every failure a fatal error at the texture file's sites.
#pragma once

#include <string>
#include <string_view>

#include "level/level_data.h"

namespace tamro {

void writeWadFile(const LevelData& level, const std::string& name, std::string_view bytes);

}  // namespace tamro
