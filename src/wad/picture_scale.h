// A picture brought to a size engines take, where the designer asks for it
// (--scale): each side to the nearest multiple of 16 (a sky to 256 by 128),
// resampled in linear light, in a fence the colours weighted by their alpha
// so that its holes do not darken its edges. A side that shrinks takes the
// area each new pixel covers of the old ones; a side that grows, the
// straight line between the two old pixels nearest to each new pixel's
// centre. Integers throughout: the same bytes on every platform.
#pragma once

#include <string_view>

#include "wad/image_decode.h"

namespace tamro {

struct TextureSize {
    int width = 0, height = 0;
};

// The size a texture named `name` of this size is scaled to.
TextureSize acceptedSize(std::string_view name, int width, int height);

// `image` resampled to `size` (each side at least 1); `byAlpha` weights the
// colours by their alpha, else every pixel counts in full.
RgbaImage scaledPicture(const RgbaImage& image, TextureSize size, bool byAlpha);

}  // namespace tamro
