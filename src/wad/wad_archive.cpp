/*
 * Parses a WAD2 or WAD3 file held in memory into its list of entries, then checks or decodes a
 * single texture from an entry's lump. A fault in the header or directory ends the reading with no
 * entries, while a fault in one entry is noted on that entry and the rest are still read. Lumps
 * are views into the caller's bytes, so those bytes must outlive the archive. Both texture
 * functions go through the same level check before any pixel is used.
 */
#include "wad/wad_archive.h"

#include "wad/byte_reading.h"

namespace tamro {

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t MiptexHeader = 40;

// The texture's size and the end of its four levels, checked against the lump.
std::optional<std::string> levelsProblem(std::string_view lump, int& width, int& height, std::uint64_t& end) {
    if (lump.size() < MiptexHeader) return "a texture cut short in its header";
    const std::uint32_t w = u32At(lump, 16), h = u32At(lump, 20);
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(MaxImageSide) ||
        h > static_cast<std::uint32_t>(MaxImageSide)) {
        return "a texture whose size (" + std::to_string(w) + "x" + std::to_string(h) + ") is none or beyond 4096x4096";
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    end = 0;
    for (std::size_t level = 0; level < 4; ++level) {
        // Held in 64 bits so that offset + size cannot wrap around and pass the check below.
        const std::uint64_t offset = u32At(lump, 24 + 4 * level);
        const std::uint64_t size = std::uint64_t{w >> level} * (h >> level);
        if (offset < MiptexHeader || offset + size > lump.size()) return "a texture whose pixels lie outside its entry";
        if (offset + size > end) end = offset + size;
    }
    return {};
}

}  // namespace

WadArchive readWadArchive(std::string_view bytes) {
    WadArchive archive;
    if (bytes.size() < HeaderSize || (bytes.substr(0, 4) != "WAD2" && bytes.substr(0, 4) != "WAD3")) {
        archive.problem = "not a WAD2 or WAD3 texture file";
        return archive;
    }
    archive.ownPalettes = bytes[3] == '3';
    const std::uint64_t count = u32At(bytes, 4), directory = u32At(bytes, 8);
    // Two entries with the directory at 112 need 112 + 2 * 32 = 176 bytes. This check is what lets
    // the loop read every entry without testing again.
    if (directory < HeaderSize || directory + count * EntrySize > bytes.size()) {
        archive.problem = "its directory lies outside the file";
        return archive;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(directory + i * EntrySize);
        WadEntry entry;
        const std::string_view room = bytes.substr(at + 16, 16);
        // Without a NUL, find gives npos and the name is all 16 bytes.
        entry.name = std::string(room.substr(0, room.find('\0')));
        entry.type = static_cast<std::uint8_t>(bytes[at + 12]);
        const std::uint64_t offset = u32At(bytes, at), stored = u32At(bytes, at + 4);
        // The entry is kept even with a problem, its lump left empty, so its name can still be
        // found and the reason told.
        if (bytes[at + 13] != 0) {
            entry.problem = "an entry stored compressed";
        } else if (offset + stored > bytes.size()) {
            entry.problem = "an entry that lies outside the file";
        } else {
            entry.lump = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(stored));
        }
        archive.entries.push_back(std::move(entry));
    }
    return archive;
}

std::optional<std::string> wad2TextureProblem(std::string_view lump, int& width, int& height) {
    std::uint64_t end = 0;
    return levelsProblem(lump, width, height, end);
}

ImageRead wad3Picture(std::string_view lump) {
    int width = 0, height = 0;
    std::uint64_t end = 0;
    if (auto problem = levelsProblem(lump, width, height, end)) return {{}, *problem};
    // After the smallest level: the number of colours (256), then the colours.
    if (end + 2 + 768 > lump.size() || u16At(lump, static_cast<std::size_t>(end)) != 256) {
        return {{}, "a WAD3 texture without its palette of 256 colours"};
    }
    const std::string_view palette = lump.substr(static_cast<std::size_t>(end) + 2, 768);
    const std::size_t first = u32At(lump, 24);
    RgbaImage image{width, height, {}};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgba.resize(4 * pixels);
    // A fence's hole is its last colour, as in the game whose textures these are.
    const bool fence = lump[0] == '{';
    for (std::size_t i = 0; i < pixels; ++i) {
        // Through unsigned char, since a plain char may be signed and an index above 127 would
        // turn negative. The largest index, 255, reaches palette byte 767, the last one.
        const auto index = static_cast<unsigned char>(lump[first + i]);
        const std::size_t c = 3 * std::size_t{index};
        image.rgba[4 * i] = static_cast<std::uint8_t>(palette[c]);
        image.rgba[4 * i + 1] = static_cast<std::uint8_t>(palette[c + 1]);
        image.rgba[4 * i + 2] = static_cast<std::uint8_t>(palette[c + 2]);
        image.rgba[4 * i + 3] = fence && index == 255 ? 0 : 255;
    }
    return {std::move(image), {}};
}

}  // namespace tamro
