// A true-colour picture as a texture in the game's palette: the full size
// matched pixel by pixel, each smaller mip level the average of the full-size
// pixels it covers, taken in linear light and then matched, so that a fine
// pattern fades to its mean colour instead of shimmering.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wad/colour_match_quick.h"
#include "wad/image_decode.h"
#include "wad/placeholder.h"

namespace tamro {

// Why engines or compilers refuse a texture of this size, if they do: a
// sky must be 256 by 128, every other texture a multiple of 16 each way.
std::optional<std::string> textureSizeProblem(std::string_view name, int width, int height);

// The four mip levels, full size first. `image` has a size textureSizeProblem
// takes. In a fence (`fence`: a name starting with "{") a pixel of alpha
// below half is the hole, FenceHole, and no other pixel takes that index.
std::vector<Picture> palettedLevels(const RgbaImage& image, ColourMatcher& matcher, Brightness brightness,
                                    bool fence = false);

}  // namespace tamro
