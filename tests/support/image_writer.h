// The image writer of Debian's libstb-dev (stb_image_write) for the tests'
// image files: 8-bit red, green and blue (and alpha, with 4 channels), row by
// row from the top.
#pragma once

#include <string>
#include <vector>

namespace tamro::test {

enum class ImageFormat { Png, Tga, Bmp };

std::string writtenImage(ImageFormat format, int width, int height, const std::vector<unsigned char>& rgb,
                         int channels = 3);

}  // namespace tamro::test
