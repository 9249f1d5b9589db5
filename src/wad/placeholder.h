// Placeholder textures: for each texture name of a level, a picture in the
// game's palette that shows the name in letters, so that a designer sees in
// an editor which old texture a face had. The palette itself is the game's;
// only indices are chosen here, never 224..255 (drawn at full brightness).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamro {

// A picture of palette indices, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height

    friend bool operator==(const Picture&, const Picture&) = default;
};

// The palette index a texture name is shown in: one of the middle shades
// of the palette's colour rows, the same for a name in any letter case.
std::uint8_t placeholderColour(std::string_view name);

// The placeholder for `name`: 64 x 64 in its colour with the name lettered
// on it; for a sky ("sky..."), 256 x 128, the front layer (left half) clear
// and the back layer (right half) in its colour with the name.
Picture placeholderPicture(std::string_view name);

// The colour a drawing shows a palette index in: a stand-in for the game's
// palette, which is not ours to ship. Row 0 is grey from black to white,
// rows 1..13 a hue each from dark to bright, rows 14 and 15 yellow and red.
struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb shownColour(std::uint8_t index);

// Whether engines draw `name` as a sky: it starts with "sky", any case.
bool isSkyName(std::string_view name);

// Whether engines draw `name` as a fence: it starts with "{", and its index
// 255 is a hole.
inline bool isFenceName(std::string_view name) { return !name.empty() && name[0] == '{'; }

}  // namespace tamro
