// wad_preview FILE.wad OUT.png [PALETTE.lmp]: every texture of a wad side by
// side, each at full size, as a PNG to look at. The wad holds palette indices
// only, so the colours are those of the palette given (768 bytes), else the
// stand-in that tamro-view draws with (shownColour).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/wad_reader.h"
#include "wad/placeholder.h"

namespace {

// The CRC that PNG uses, taken bit by bit from the low end without a table. For the type IEND with
// no data it gives AE426082.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Highest byte first, as both PNG fields and the checksum of a zlib stream need it.
void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum also covers the four letters of the
    // type.
    putU32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    putU32(png, crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // The loop runs at least once, so empty input still gets a final block.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        const std::size_t size = raw.size() - at < 65535 ? raw.size() - at : 65535;
        // The lowest bit marks the last block; the zero bits above it mean stored, and fill the
        // byte so that the length starts on a byte boundary.
        out += static_cast<char>(at + size == raw.size() ? 1 : 0);
        out += static_cast<char>(size & 0xFF);
        out += static_cast<char>(size >> 8);
        // The length is followed by its complement, which a decoder checks against it.
        out += static_cast<char>(~size & 0xFF);
        out += static_cast<char>((~size >> 8) & 0xFF);
        out.append(raw, at, size);
        at += size;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, not of the blocks. Reducing at every step keeps both
    // sums far from overflow.
    std::uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    putU32(out, b << 16 | a);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: wad_preview FILE.wad OUT.png [PALETTE.lmp]\n");
        return 2;
    }
    std::string palette;
    if (argc == 4) {
        std::ifstream lmp(argv[3], std::ios::binary);
        palette.assign(std::istreambuf_iterator<char>(lmp), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty and so ends here too.
        if (palette.size() != 768) {
            std::fprintf(stderr, "wad_preview: %s is not a palette of 768 bytes\n", argv[3]);
            return 2;
        }
    }
    const auto colourOf = [&palette](std::uint8_t index) {
        if (palette.empty()) return tamro::shownColour(index);
        const auto channel = [&](int k) { return static_cast<std::uint8_t>(palette[3u * index + k]); };
        return tamro::Rgb{channel(0), channel(1), channel(2)};
    };
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<tamro::test::ReadTexture> textures = tamro::test::readWad(bytes);
    constexpr int Gap = 8;
    // One gap stands before the first texture and one after each: two textures 64 wide give 8 + 72
    // + 72 = 152.
    int width = Gap, height = 0;
    for (const auto& t : textures) {
        width += static_cast<int>(t.width) + Gap;
        height = std::max(height, static_cast<int>(t.height));
    }
    height += 2 * Gap;
    // Starts all white, which stays visible in the gaps and below shorter textures.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), 255);
    int x0 = Gap;
    for (const auto& t : textures) {
        for (std::uint32_t y = 0; y < t.height; ++y) {
            for (std::uint32_t x = 0; x < t.width; ++x) {
                const tamro::Rgb colour = colourOf(t.levels[0][y * t.width + x]);
                // In a picture 152 wide, the first texture's top left pixel is at (8 * 152 + 8) *
                // 3 = 3672.
                const std::size_t at =
                    static_cast<std::size_t>(((Gap + static_cast<int>(y)) * width + x0 + static_cast<int>(x)) * 3);
                rgb[at] = colour.red, rgb[at + 1] = colour.green, rgb[at + 2] = colour.blue;
            }
        }
        x0 += static_cast<int>(t.width) + Gap;
    }
    // PNG wants a filter byte before each row, so a row takes 1 + width * 3 bytes here.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(rgb.data()) + y * width * 3, static_cast<std::size_t>(width * 3));
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // The length is given because the literal holds zeros, at which a plain conversion would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // IHDR must come first and IEND last.
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", "");
    std::ofstream(argv[2], std::ios::binary) << png;
    return 0;
}
