// Texture sources for the tests, written from the formats apart from the
// product's readers: images (PNG, TGA and BMP through stb_image_write, PCX
// by hand), WAD2 and WAD3 files, palettes and paks; and a nearest-colour
// reference in double arithmetic (the sRGB curve with pow, OKLab's published
// matrices, cbrt) to check the product's integer matching against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamro::test {

struct Colour {
    std::uint8_t r, g, b;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// An image: width * height colours, row by row from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
};

std::string pngBytes(const Image& image);
std::string tgaBytes(const Image& image);
std::string bmpBytes(const Image& image);
std::string pcxBytes(const Image& image);  // 8-bit with its own palette: at most 256 colours
// A PNG with alpha: `alpha` holds one value a pixel.
std::string pngBytes(const Image& image, const std::vector<std::uint8_t>& alpha);

using TestPalette = std::array<Colour, 256>;
std::string paletteBytes(const TestPalette& palette);
// A pak holding `files` (name, bytes).
std::string pakBytes(const std::vector<std::pair<std::string, std::string>>& files);

// A miptex lump: name, size, four levels given (each level's indices).
std::string miptexLump(std::string_view name, int width, int height,
                       const std::vector<std::vector<std::uint8_t>>& levels);
// A WAD3 lump: the same and its own palette after the levels.
std::string wad3Lump(std::string_view name, int width, int height, const std::vector<std::uint8_t>& pixels,
                     const TestPalette& palette);
// A WAD2 or WAD3 file ("WAD2", "WAD3") of entries (directory name, type, lump).
struct Lump {
    std::string name;
    std::uint8_t type;
    std::string bytes;
};
std::string wadFileBytes(std::string_view magic, const std::vector<Lump>& lumps);

// Reference matching: the OKLab distance of two colours, squared.
double labDistance(Colour a, Colour b);
// Whether palette index `chosen` is among the nearest to `want` in
// palette[first..last], within a hair of rounding.
bool isNearest(const TestPalette& palette, Colour want, int chosen, int first, int last);
// The colour whose linear light is the mean of `colours`', back in sRGB bytes.
Colour linearMean(const std::vector<Colour>& colours);
// The same with a weight for each colour (weights above 0 in all).
Colour linearMean(const std::vector<std::pair<Colour, double>>& weighted);

// A deterministic stream of bytes for fixtures.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    std::uint8_t next();

private:
    std::uint32_t state_;
};

}  // namespace tamro::test
