#include "wad/image_decode.h"

#include <string>

#include "base/decimal.h"
#include "wad/stb_decoder.h"

namespace tamro {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string sizeText(int width, int height) { return decimalText(width) + "x" + decimalText(height); }

}  // namespace

ImageRead decodeImage(std::string_view bytes, int maxSide) {
    if (bytes.size() >= 4 && bytes[0] == 0x0A && static_cast<unsigned char>(bytes[1]) <= 5 && bytes[2] == 1) {
        return decodePcx(bytes, maxSide);
    }
    int width = 0, height = 0;
    const std::string bound = "beyond " + sizeText(maxSide, maxSide);
    // A PNG's size is in its first chunk; the library, refusing it, goes on to
    // try the other formats and forgets why, so it is read here.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        const std::uint32_t w = bigEndian(bytes, 16), h = bigEndian(bytes, 20);
        if (w > static_cast<std::uint32_t>(maxSide) || h > static_cast<std::uint32_t>(maxSide)) {
            return {{}, "its header claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, " + bound};
        }
    }
    // The library's JPEG decoder writes past its tables on some damaged
    // files, so JPEG is not read: the designer saves the picture as PNG.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) {
        return {{}, "a JPEG, which this program does not read: save it as PNG"};
    }
    switch (stbImageSize(bytes, width, height)) {
        case ImageHeader::Read:
            break;
        case ImageHeader::TooLarge:
            return {{}, "its header claims a size " + bound};
        case ImageHeader::Unknown:
            return {{}, "not an image file this program reads (PNG, TGA, BMP, PCX)"};
    }
    // The header's claim, before a byte is decoded.
    if (width <= 0 || height <= 0) return {{}, "an image with no pixels"};
    if (width > maxSide || height > maxSide) {
        return {{}, "its header claims " + sizeText(width, height) + " pixels, " + bound};
    }
    ImageRead read = stbDecode(bytes);
    if (!read.image) read.problem = "cannot be decoded: " + read.problem;
    return read;
}

}  // namespace tamro
