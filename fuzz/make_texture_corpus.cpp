// Writes the texture fuzzer's seeds into DIR: a small picture in each image
// format, a WAD2 and a WAD3 file, a palette, a pak and a table of names,
// each from the tests' own writers so that no byte is typed by hand.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/texture_fixtures.h"

namespace {

using namespace tamro::test;

Image picture() {
    Image image{16, 16, {}};
    Noise noise(5);
    for (int i = 0; i < 256; ++i) image.pixels.push_back({noise.next(), static_cast<std::uint8_t>(i), 40});
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texture_corpus DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    TestPalette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)};
    std::vector<std::uint8_t> pixels(256);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
    std::vector<std::vector<std::uint8_t>> levels;
    for (int k = 0; k < 4; ++k) levels.emplace_back(static_cast<std::size_t>((16 >> k) * (16 >> k)), 3);
    const std::vector<std::pair<std::string, std::string>> seeds{
        {"image.png", pngBytes(picture())},
        {"image.tga", tgaBytes(picture())},
        {"image.bmp", bmpBytes(picture())},
        {"image.pcx", pcxBytes(picture())},
        {"wad2", wadFileBytes("WAD2", {{"wall1", 0x44, miptexLump("wall1", 16, 16, levels)}})},
        {"wad3", wadFileBytes("WAD3", {{"crate", 0x43, wad3Lump("crate", 16, 16, pixels, palette)}})},
        {"palette", paletteBytes(palette)},
        {"pak", pakBytes({{"gfx/palette.lmp", paletteBytes(palette)}})},
        {"names", "// a table\nfloor1 ground1_6\n\"sky 4\" sky4 1 0 0\n"},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    return 0;
}
