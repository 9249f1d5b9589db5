/*
 * Turns the bytes of a WAD2 file into textures in directory order, stopping at the first broken
 * rule with a BadWad. The header gives the directory's place, each directory entry gives a
 * texture's place, and the texture's own header gives its four mip levels. Each step relies on the
 * bounds proved by the one before, so the order of the checks matters.
 */
#include "support/wad_reader.h"

namespace tamro::test {

namespace {

// Little-endian: the loop takes the highest byte first, so 00 01 00 00 gives 256. The cast keeps
// bytes from 0x80 up from being sign-extended where char is signed.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
    if (at + 4 > bytes.size()) throw BadWad("a number past the end at " + std::to_string(at));
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// A 16-byte name: 1 to 15 bytes, then NULs only.
std::string name16(std::string_view bytes, std::size_t at) {
    const std::string_view room = bytes.substr(at, 16);
    const std::size_t end = room.find('\0');
    // With no NUL in the room, all 16 bytes would be name, one more than allowed.
    if (end == 0 || end == std::string_view::npos) throw BadWad("a name without a NUL, or empty");
    if (room.find_first_not_of('\0', end) != std::string_view::npos) throw BadWad("bytes after a name's NUL");
    return std::string(room.substr(0, end));
}

}  // namespace

std::vector<ReadTexture> readWad(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "WAD2") throw BadWad("no WAD2 header");
    const std::uint32_t count = u32(bytes, 4), directory = u32(bytes, 8);
    // Summed in 64 bits so that a huge count cannot wrap round to the file's size. Equality also
    // puts every entry inside the file, which the unchecked bytes[entry + 12] reads below need.
    if (directory < 12 || std::uint64_t{directory} + 32ull * count != bytes.size()) {
        throw BadWad("the directory does not end the file");
    }
    std::vector<ReadTexture> textures;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = directory + 32u * i;
        const std::uint32_t offset = u32(bytes, entry), disk = u32(bytes, entry + 4), size = u32(bytes, entry + 8);
        if (bytes[entry + 12] != 0x44 || bytes[entry + 13] != 0 || bytes[entry + 14] != 0 || bytes[entry + 15] != 0) {
            throw BadWad("not an uncompressed texture entry");
        }
        // substr would silently shorten a range running past the end; this bound rules that out.
        if (disk != size || offset < 12 || std::uint64_t{offset} + size > directory) {
            throw BadWad("an entry outside the textures' part of the file");
        }
        const std::string_view miptex = bytes.substr(offset, size);
        ReadTexture texture{name16(bytes, entry + 16), name16(miptex, 0), u32(miptex, 16), u32(miptex, 20), {}};
        // Three halvings of a multiple of 8 are exact, and the last level keeps at least one
        // pixel.
        if (texture.width == 0 || texture.height == 0 || texture.width % 8 || texture.height % 8) {
            throw BadWad("a size that is not a multiple of 8");
        }
        // The first level follows the header: 16 bytes of name, 8 of width and height, 16 of
        // offsets. For 8x8 the levels start at 40, 104, 120 and 124, and end at 125.
        std::uint64_t expected = 40;
        for (int level = 0; level < 4; ++level) {
            const std::uint32_t at = u32(miptex, 24 + 4u * static_cast<unsigned>(level));
            const std::uint64_t pixels = std::uint64_t{texture.width >> level} * (texture.height >> level);
            if (at != expected || at + pixels > miptex.size()) throw BadWad("a mip level out of place");
            texture.levels.emplace_back(miptex.begin() + at, miptex.begin() + static_cast<std::ptrdiff_t>(at + pixels));
            expected += pixels;
        }
        if (expected != size) throw BadWad("an entry's size is not its texture's");
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace tamro::test
