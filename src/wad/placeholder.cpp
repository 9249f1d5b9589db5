#include "wad/placeholder.h"

#include "wad/glyphs.h"

namespace tamro {

namespace {

constexpr std::uint8_t Black = 0;   // the darkest grey of the palette's first row
constexpr std::uint8_t White = 15;  // its brightest
constexpr int ColourRows = 14;      // rows 0..13; rows 14 and 15 (224..255) are drawn full bright

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// FNV-1a over the name in lower case: compilers and engines match names
// without regard to letter case, so WALL1 and wall1 are one texture.
std::uint32_t nameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(lower(c));
        hash *= 16777619u;  // wraps modulo 2^32 on purpose
    }
    return hash;
}

void fill(Picture& picture, int x0, int y0, int width, int height, std::uint8_t colour) {
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = colour;
        }
    }
}

// One glyph at (x, y), its pixels in `colour`; what falls outside is cut.
void drawGlyph(Picture& picture, char c, int x, int y, std::uint8_t colour) {
    const auto byte = static_cast<unsigned char>(c);
    const auto& glyph = Glyphs[byte >= 32 && byte <= 126 ? byte - 32 : '?' - 32];
    for (int row = 0; row < GlyphHeight; ++row) {
        for (int column = 0; column < GlyphWidth; ++column) {
            if ((glyph[static_cast<std::size_t>(row)] >> (GlyphWidth - 1 - column) & 1) == 0) continue;
            const int px = x + column, py = y + row;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            picture.pixels[static_cast<std::size_t>(py * picture.width + px)] = colour;
        }
    }
}

// The name in white with a black shadow, ten letters a line from the top
// left of the area (x0, width), so that every 15-byte name fits in two lines.
void letter(Picture& picture, std::string_view name, int x0, int width) {
    constexpr int Advance = GlyphWidth + 1;
    const int perLine = (width - 4) / Advance;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int x = x0 + 2 + static_cast<int>(i % static_cast<std::size_t>(perLine)) * Advance;
        const int y = 3 + static_cast<int>(i / static_cast<std::size_t>(perLine)) * (GlyphHeight + 3);
        drawGlyph(picture, name[i], x + 1, y + 1, Black);
        drawGlyph(picture, name[i], x, y, White);
    }
}

}  // namespace

Rgb shownColour(std::uint8_t index) {
    const int row = index / 16, shade = index % 16;
    const int light = 16 + shade * 15;  // 16..241
    // Tenths of the light in red, green and blue, for each row.
    static constexpr std::array<std::array<int, 3>, 16> Hues{{
        {10, 10, 10},
        {9, 6, 3},
        {6, 7, 9},
        {3, 9, 3},
        {9, 3, 3},
        {9, 6, 2},
        {9, 8, 2},
        {9, 6, 6},
        {7, 3, 9},
        {9, 4, 8},
        {8, 7, 5},
        {2, 8, 5},
        {9, 9, 4},
        {3, 4, 9},
        {10, 9, 0},
        {10, 0, 0},
    }};
    const auto& hue = Hues[static_cast<std::size_t>(row)];
    return {static_cast<std::uint8_t>(hue[0] * light / 10), static_cast<std::uint8_t>(hue[1] * light / 10),
            static_cast<std::uint8_t>(hue[2] * light / 10)};
}

bool isSkyName(std::string_view name) {
    return name.size() >= 3 && lower(name[0]) == 's' && lower(name[1]) == 'k' && lower(name[2]) == 'y';
}

std::uint8_t placeholderColour(std::string_view name) {
    const std::uint32_t hash = nameHash(name);
    const auto row = static_cast<int>(hash % ColourRows);
    const auto shade = static_cast<int>(hash / ColourRows % 8);  // shades 4..11 of the row's 16
    return static_cast<std::uint8_t>(row * 16 + 4 + shade);
}

Picture placeholderPicture(std::string_view name) {
    const std::uint8_t colour = placeholderColour(name);
    if (isSkyName(name)) {
        // Index 0 in the front layer is clear: the back layer shows through.
        Picture sky{256, 128, std::vector<std::uint8_t>(256 * 128, 0)};
        fill(sky, 128, 0, 128, 128, colour);
        letter(sky, name, 128, 64);
        return sky;
    }
    Picture picture{64, 64, std::vector<std::uint8_t>(64 * 64, colour)};
    // A one-pixel frame, so that the texture's tiling shows on a large face.
    fill(picture, 0, 63, 64, 1, Black);
    fill(picture, 63, 0, 1, 64, Black);
    letter(picture, name, 0, 64);
    return picture;
}

}  // namespace tamro
