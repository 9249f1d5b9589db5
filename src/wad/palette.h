// The game's palette: 256 colours that a texture's bytes index. Designers
// have it as gfx/palette.lmp (768 bytes, red, green and blue of each index)
// or inside the game's pak0.pak that holds that file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "wad/placeholder.h"

namespace tamro {

struct Palette {
    std::array<Rgb, 256> colours{};
};

struct PaletteRead {
    std::optional<Palette> palette;
    std::string problem;  // why there is none, when there is none
};

// From a palette.lmp's bytes, or a pak's that holds gfx/palette.lmp.
PaletteRead readPalette(std::string_view bytes);

// 768 bytes as a palette (an entry of a texture file that carries its own).
Palette paletteFrom(std::string_view bytes);

}  // namespace tamro
