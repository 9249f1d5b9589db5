#include "wad/image_decode.h"

#include "base/decimal.h"
#include "wad/stb_decoder.h"

namespace tamro {

namespace {

std::string sizeText(int width, int height) { return decimalText(width) + "x" + decimalText(height); }

}  // namespace

ImageRead decodeImage(std::string_view bytes) {
    if (bytes.size() >= 4 && bytes[0] == 0x0A && static_cast<unsigned char>(bytes[1]) <= 5 && bytes[2] == 1) {
        return decodePcx(bytes);
    }
    int width = 0, height = 0;
    if (!stbImageSize(bytes, width, height))
        return {{}, "not an image file this program reads (PNG, TGA, BMP, JPEG, PCX)"};
    // The header's claim, before a byte is decoded.
    if (width <= 0 || height <= 0) return {{}, "an image with no pixels"};
    if (width > MaxImageSide || height > MaxImageSide) {
        return {
            {},
            "its header claims " + sizeText(width, height) + " pixels, beyond " + sizeText(MaxImageSide, MaxImageSide)};
    }
    ImageRead read = stbDecode(bytes);
    if (!read.image) read.problem = "cannot be decoded: " + read.problem;
    return read;
}

}  // namespace tamro
