/*
 * Builds a WAD2 file in memory as one string. Each texture becomes a miptex, either copied with a
 * new name or laid out from its picture and mip levels, and is appended to the body while its
 * directory entry is written aside. The directory goes last, once the body's length is known.
 */
#include "wad/wad_file.h"

#include <cstdint>

namespace tamro {

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t MiptexHeaderSize = 40;
constexpr char TextureType = 0x44;

void putU32(std::string& out, std::size_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift & 0xFF);
}

// Cuts the name to 15 bytes so that at least one NUL always ends the field.
void putName(std::string& out, std::string_view name) {
    std::string room(name.substr(0, WadNameRoom - 1));
    room.resize(WadNameRoom, '\0');
    out += room;
}

std::string miptexBytes(const WadTexture& texture) {
    if (!texture.copied.empty()) {
        std::string name;
        putName(name, texture.name);
        return name + texture.copied.substr(WadNameRoom);
    }
    const std::vector<Picture> levels = texture.levels.empty() ? mipLevels(texture.picture) : texture.levels;
    std::string out;
    putName(out, texture.name);
    putU32(out, static_cast<std::size_t>(texture.picture.width));
    putU32(out, static_cast<std::size_t>(texture.picture.height));
    // Each level starts where the one before ends: for 64x64 the offsets are 40, 4136, 5160 and
    // 5416.
    std::size_t offset = MiptexHeaderSize;
    for (const Picture& level : levels) {
        putU32(out, offset);
        offset += level.pixels.size();
    }
    for (const Picture& level : levels) out.append(level.pixels.begin(), level.pixels.end());
    return out;
}

}  // namespace

std::vector<Picture> mipLevels(const Picture& picture) {
    std::vector<Picture> levels{picture};
    for (int level = 1; level < 4; ++level) {
        // This reference points into the vector, so it must not be used after the push_back below,
        // which may move the elements.
        const Picture& above = levels.back();
        Picture next{above.width / 2, above.height / 2, {}};
        next.pixels.reserve(static_cast<std::size_t>(next.width * next.height));
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                // Pixels are palette indices, so one is picked rather than four averaged: in a
                // level 16 wide, (3, 1) comes from index 2 * 16 + 6 = 38.
                next.pixels.push_back(above.pixels[static_cast<std::size_t>(2 * y * above.width + 2 * x)]);
            }
        }
        levels.push_back(std::move(next));
    }
    return levels;
}

std::string wadBytes(const std::vector<WadTexture>& textures) {
    std::string body;
    std::string directory;
    for (const WadTexture& texture : textures) {
        const std::string miptex = miptexBytes(texture);
        // Taken before the miptex joins the body, so it is the texture's own start; the first lies
        // at 12.
        putU32(directory, HeaderSize + body.size());
        putU32(directory, miptex.size());  // on disk
        putU32(directory, miptex.size());  // uncompressed
        directory += TextureType;
        directory += '\0';  // no compression
        directory.append(2, '\0');
        putName(directory, texture.name);
        body += miptex;
    }
    std::string out = "WAD2";
    putU32(out, textures.size());
    putU32(out, HeaderSize + body.size());
    out += body;
    out += directory;
    static_assert(EntrySize == 4 + 4 + 4 + 1 + 1 + 2 + WadNameRoom);
    return out;
}

}  // namespace tamro
