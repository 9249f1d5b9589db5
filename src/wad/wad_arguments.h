// tamro-wad's arguments after the level's name: OUT, and the options that
// say where the textures come from, in any order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wad/texture_sources.h"

namespace tamro {

struct WadArguments {
    std::vector<std::string> out;  // OUT, or nothing
    TextureOptions options;
    bool skeleton = false;  // --names-skeleton: print the table to fill in, write no wad
    std::string problem;    // what is wrong with the arguments, if anything
};

WadArguments parseWadArguments(const std::vector<std::string>& rest);

}  // namespace tamro
