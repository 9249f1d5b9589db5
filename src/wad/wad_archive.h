// Texture files read as sources: WAD2 (the game's own, textures in its
// palette) and WAD3 (each texture carrying its own palette). Every offset
// and size is checked against the file before a byte is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wad/image_decode.h"

namespace tamro {

struct WadEntry {
    std::string name;       // the directory's name, up to its NUL
    std::uint8_t type = 0;  // 0x44 a WAD2 texture, 0x43 a WAD3 one
    std::string_view lump;  // its bytes; empty where `problem` says why
    std::string problem;
};

struct WadArchive {
    bool ownPalettes = false;  // WAD3
    std::vector<WadEntry> entries;
    std::string problem;  // why the file gives no entries at all
};

WadArchive readWadArchive(std::string_view bytes);

// A WAD2 texture checked for what a compiler reads of it: its size and
// four levels inside the lump. Why it is unusable, or nothing.
std::optional<std::string> wad2TextureProblem(std::string_view lump, int& width, int& height);

// A WAD3 texture's full-size level in true colour, through its own palette;
// in a fence (its name starting with "{") index 255 is the hole, of alpha 0.
ImageRead wad3Picture(std::string_view lump);

}  // namespace tamro
