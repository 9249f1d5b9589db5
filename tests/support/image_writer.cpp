// The library's functions are kept to this file (static), so that they meet
// no other copy of it in a program (tamro-view compiles its own); its own C,
// compiled without our warnings (tests/CMakeLists.txt).
#include "support/image_writer.h"

#include <cstdlib>

namespace {

// Never a request for nothing, as in tamro-view's writer: every block the
// encoder asks for is at least a byte.
void* writerMalloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

}  // namespace

#define STBIW_MALLOC(size) writerMalloc(size)
#define STBIW_REALLOC(data, size) std::realloc(data, size)
#define STBIW_FREE(data) std::free(data)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace tamro::test {

namespace {

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::string writtenImage(ImageFormat format, int width, int height, const std::vector<unsigned char>& rgb,
                         int channels) {
    std::string out;
    switch (format) {
        case ImageFormat::Png:
            stbi_write_png_to_func(append, &out, width, height, channels, rgb.data(), width * channels);
            break;
        case ImageFormat::Tga:
            stbi_write_tga_to_func(append, &out, width, height, channels, rgb.data());
            break;
        case ImageFormat::Bmp:
            stbi_write_bmp_to_func(append, &out, width, height, channels, rgb.data());
            break;
    }
    return out;
}

}  // namespace tamro::test
