// The image library behind decodeImage, with every allocation it makes
// counted against MaxDecodeBytes.
#pragma once

#include "wad/image_decode.h"

namespace tamro {

// The size the file's header claims: Read with it, TooLarge beyond
// MaxImageSide either way, Unknown where the library knows no such file.
enum class ImageHeader { Read, TooLarge, Unknown };
ImageHeader stbImageSize(std::string_view bytes, int& width, int& height);

ImageRead stbDecode(std::string_view bytes);

}  // namespace tamro
