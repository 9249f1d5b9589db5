// The PNG encoder of Debian's libstb-dev (stb_image_write), compiled here
// only and with its own warnings off (it is C written to its own rules:
// src/CMakeLists.txt); no file calls, the bytes come back in memory. Its
// deflate is its own code in whole numbers: the same bytes on every platform.
#include <cstdlib>
#include <string>
#include <vector>

#include "view/raster.h"

namespace {

// Never a request for nothing: every block the encoder asks for is at least a byte.
void* pngMalloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

}  // namespace

#define STBIW_MALLOC(size) pngMalloc(size)
#define STBIW_REALLOC(data, size) std::realloc(data, size)
#define STBIW_FREE(data) std::free(data)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_ASSERT(x) ((void)0)
#include "stb_image_write.h"

namespace tamro {

namespace {

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::string pngBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace tamro
