// PCX, as paint programs and old texture tools wrote it: a 128-byte header,
// rows run-length coded plane by plane, and for 8-bit pictures a palette of
// 256 colours after a 0x0C byte at the file's end.
#include <string>

#include "wad/byte_reading.h"
#include "wad/image_decode.h"

namespace tamro {

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr std::size_t PaletteTail = 769;  // 0x0C and 768 bytes

}  // namespace

ImageRead decodePcx(std::string_view bytes, int maxSide) {
    if (bytes.size() < HeaderSize) return {{}, "a PCX file cut short in its header"};
    const int bits = static_cast<unsigned char>(bytes[3]);
    // Both edges are inclusive: 0 to 319 is 320 pixels. A right edge left of the left one gives
    // zero or less, refused below.
    const int width = u16At(bytes, 8) - u16At(bytes, 4) + 1;
    const int height = u16At(bytes, 10) - u16At(bytes, 6) + 1;
    const int planes = static_cast<unsigned char>(bytes[65]);
    const std::size_t rowBytes = u16At(bytes, 66);
    if (bytes[0] != 0x0A || bytes[2] != 1) return {{}, "not a run-length coded PCX file"};
    if (bits != 8 || (planes != 1 && planes != 3)) return {{}, "a PCX file neither of 8-bit indices nor 24-bit colour"};
    if (width <= 0 || height <= 0) return {{}, "a PCX file with no pixels"};
    // Must come before the pixels are allocated, as their size is taken from these two numbers.
    if (width > maxSide || height > maxSide)
        return {{},
                "its header claims " + std::to_string(width) + "x" + std::to_string(height) + " pixels, beyond " +
                    std::to_string(maxSide) + "x" + std::to_string(maxSide)};
    // Longer rows are fine: the bytes past the width are decoded and passed over. Shorter ones
    // would make the reads of line below run into the next plane or past the end.
    if (rowBytes < static_cast<std::size_t>(width)) return {{}, "a PCX file whose rows are shorter than its width"};
    std::string_view body = bytes.substr(HeaderSize);
    std::string_view palette;
    if (planes == 1) {
        // The size is tested first, so that the subtraction cannot go below zero.
        if (bytes.size() < HeaderSize + PaletteTail || bytes[bytes.size() - PaletteTail] != 0x0C) {
            return {{}, "an 8-bit PCX file without its palette at the end"};
        }
        palette = bytes.substr(bytes.size() - 768);
        // Without this, a picture cut short would go on to read its palette as runs.
        body.remove_suffix(PaletteTail);
    }
    // Each row of each plane is rowBytes long; the runs may cross rows.
    const std::size_t lineBytes = rowBytes * static_cast<std::size_t>(planes);
    std::vector<std::uint8_t> line(lineBytes);
    RgbaImage image{
        width, height,
        std::vector<std::uint8_t>(std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    // These outlive a row, which lets a run go on in the next one: with 100 bytes a line, a run of
    // 63 begun at byte 80 fills 20 and leaves 43.
    std::size_t at = 0, runLeft = 0;
    std::uint8_t runByte = 0;
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < lineBytes; ++i) {
            if (runLeft == 0) {
                if (at >= body.size()) return {{}, "a PCX file cut short in its pixels"};
                const auto b = static_cast<std::uint8_t>(body[at++]);
                // Both top bits set mark a run, with its length in the low six: 0xC5 0x07 is five
                // bytes of 7. A pixel byte of 0xC0 or more therefore needs a run even when it
                // stands alone.
                if ((b & 0xC0) == 0xC0) {
                    if (at >= body.size()) return {{}, "a PCX file cut short in its pixels"};
                    runLeft = b & 0x3F;
                    runByte = static_cast<std::uint8_t>(body[at++]);
                    if (runLeft == 0) {
                        // Takes back the loop's step, as no byte was written. At 0 the unsigned i
                        // wraps and the step brings it back to 0. The loop still ends, since at
                        // has moved on by two.
                        --i;  // a run of none
                        continue;
                    }
                } else {
                    runLeft = 1;
                    runByte = b;
                }
            }
            line[i] = runByte;
            --runLeft;
        }
        for (int x = 0; x < width; ++x) {
            std::uint8_t* out =
                &image.rgba[std::size_t{4} * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(x))];
            const auto ux = static_cast<std::size_t>(x);
            if (planes == 1) {
                // An index is at most 255, so c + 2 is at most 767, the palette's last byte.
                const std::size_t c = std::size_t{3} * line[ux];
                out[0] = static_cast<std::uint8_t>(palette[c]);
                out[1] = static_cast<std::uint8_t>(palette[c + 1]);
                out[2] = static_cast<std::uint8_t>(palette[c + 2]);
            } else {
                // The planes lie one after another in line: with rows of 320 bytes, pixel 5 is
                // made of bytes 5, 325 and 645.
                out[0] = line[ux];
                out[1] = line[rowBytes + ux];
                out[2] = line[2 * rowBytes + ux];
            }
            out[3] = 255;
        }
    }
    return {std::move(image), {}};
}

}  // namespace tamro
