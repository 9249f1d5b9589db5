// The WAD2 texture file that Quake-family compilers and editors read. All
// integers are 32-bit little-endian; names are at most 15 bytes, NUL-padded
// to 16, and matched without regard to letter case.
//
//   header, 12 bytes:       0 "WAD2"   4 number of entries   8 offset of the directory
//   directory entry, 32:    0 offset   4 size on disk   8 size   12 type (0x44, a texture)
//                           13 compression (0)   14 two pad bytes   16 name
//   texture (miptex):       0 name   16 width   20 height   24 four offsets of the mip
//                           levels from the texture's start   40 pixels of each level,
//                           full size, 1/2, 1/4, 1/8, one palette index a pixel
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wad/placeholder.h"

namespace tamro {

inline constexpr std::size_t WadNameRoom = 16;  // 15 bytes and a NUL

struct WadTexture {
    std::string name;             // 1..15 bytes
    Picture picture;              // width and height multiples of 8
    std::vector<Picture> levels;  // its four mip levels, or none: made by mipLevels
    std::string copied;           // a texture taken whole from a WAD2 file, or nothing
};

// The four mip levels of a texture: each level every second pixel of the
// one before it, in both directions.
std::vector<Picture> mipLevels(const Picture& picture);

// The whole file: the header, the textures in the order given, then the
// directory. A copied texture keeps its bytes, its name field set to the wad's name.
std::string wadBytes(const std::vector<WadTexture>& textures);

}  // namespace tamro
