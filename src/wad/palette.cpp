/*
 * Turns bytes into 256 colours, either straight from 768 bytes or by walking a pak's directory to
 * the entry that holds them. The reader checks each range before it cuts it out, because the
 * conversion itself checks nothing.
 */
#include "wad/palette.h"

#include "base/text.h"
#include "wad/byte_reading.h"

namespace tamro {

namespace {

constexpr std::size_t PaletteSize = 768;
constexpr std::size_t PakEntrySize = 64;  // 56 bytes of name, offset, size
constexpr std::size_t PakNameRoom = 56;

}  // namespace

// The caller must give at least 768 bytes: the last read is at 3 * 255 + 2 = 767.
Palette paletteFrom(std::string_view bytes) {
    Palette palette;
    for (std::size_t i = 0; i < 256; ++i) {
        palette.colours[i] = Rgb{static_cast<std::uint8_t>(bytes[3 * i]), static_cast<std::uint8_t>(bytes[3 * i + 1]),
                                 static_cast<std::uint8_t>(bytes[3 * i + 2])};
    }
    return palette;
}

PaletteRead readPalette(std::string_view bytes) {
    if (bytes.size() == PaletteSize) return {paletteFrom(bytes), {}};
    if (bytes.substr(0, 4) != "PACK") {
        return {{}, "neither a palette (768 bytes) nor a pak (no PACK at its start)"};
    }
    if (bytes.size() < 12) return {{}, "a pak cut short in its header"};
    // Kept in 64 bits so that the sum below cannot wrap round and pass the test.
    const std::uint64_t directory = u32At(bytes, 4), length = u32At(bytes, 8);
    // With a length in whole entries, each step of the loop has its full 64 bytes inside the file.
    if (directory + length > bytes.size() || length % PakEntrySize != 0) {
        return {{}, "a pak whose directory lies outside the file"};
    }
    for (std::uint64_t at = directory; at < directory + length; at += PakEntrySize) {
        const std::string_view room = bytes.substr(static_cast<std::size_t>(at), PakNameRoom);
        // A name that fills all 56 bytes has no zero; find then gives npos and the whole room is
        // the name.
        const std::string_view name = room.substr(0, room.find('\0'));
        if (lowerAscii(name) != "gfx/palette.lmp") continue;
        const std::uint64_t offset = u32At(bytes, static_cast<std::size_t>(at) + 56);
        const std::uint64_t size = u32At(bytes, static_cast<std::size_t>(at) + 60);
        if (offset + size > bytes.size()) return {{}, "the pak's gfx/palette.lmp lies outside the file"};
        if (size != PaletteSize) return {{}, "the pak's gfx/palette.lmp is not 768 bytes"};
        return {paletteFrom(bytes.substr(static_cast<std::size_t>(offset), PaletteSize)), {}};
    }
    return {{}, "a pak without gfx/palette.lmp"};
}

}  // namespace tamro
