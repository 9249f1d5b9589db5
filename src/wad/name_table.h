// The table of names: which name to look for in the sources for each of
// the level's texture names. One pair a line, the level's name first:
//
//   // comments run to the end of the line (so do lines from a ';')
//   floor1 ground1_6
//   "sky 4" sky4        (a name in double quotes may hold spaces)
//
// These are the lines qbsp reads with -texturedefs, so one table serves both;
// the up to three numbers qbsp takes after a pair (contents, flags, value)
// are allowed and mean nothing here. A later line for a name wins.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wad/texture_list.h"

namespace tamro {

struct NameTable {
    std::map<std::string, std::string> targets;  // by the level's name in lower case
    std::vector<std::string> problems;           // "line 3: ..." for each line not taken
};

NameTable readNameTable(std::string_view text);

// The table to fill in: a comment, then every usable name of the level mapped
// to itself, with the number of brushes that use it as a comment.
std::string nameTableSkeleton(std::string_view level, const std::vector<TextureUse>& uses);

}  // namespace tamro
