// The image library behind decodeImage, with every allocation it makes
// counted against MaxDecodeBytes.
#pragma once

#include "wad/image_decode.h"

namespace tamro {

// The size the file's header claims, or false where the library knows no such file.
bool stbImageSize(std::string_view bytes, int& width, int& height);

ImageRead stbDecode(std::string_view bytes);

}  // namespace tamro
