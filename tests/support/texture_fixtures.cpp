/*
 * Builds image files, texture lumps and archives as byte strings in memory, and works out
 * reference colours in floating point. The containers nest: palette indices go into miptexLump,
 * wad3Lump adds a palette to that, wadFileBytes gathers lumps, and pakBytes can hold whole files.
 * Both archive writers put the directory after the contents, filling the two side by side so that
 * each offset is known when its entry is written. On the colour side, linear feeds both lab, on
 * which labDistance and isNearest rest, and the two linearMean functions, which return to bytes
 * through encoded.
 */
#include "support/texture_fixtures.h"

#include <cmath>

#include "support/image_writer.h"

namespace tamro::test {

namespace {

// Lowest byte first, whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift & 0xFF);
}
void putU16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
// A name as long as `room` ends up without a closing zero, and a longer one is cut.
std::string padded(std::string_view name, std::size_t room) {
    std::string out(name);
    out.resize(room, '\0');
    return out;
}

std::vector<unsigned char> rgb(const Image& image) {
    std::vector<unsigned char> out;
    for (const Colour& c : image.pixels) out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}

// The curve is a straight line near black and a power above it: byte 10 (0.0392) takes the line,
// byte 11 (0.0431) the power.
double linear(std::uint8_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Clamps before scaling, so rounding stays within 0 to 255. fmax also turns a NaN into 0.
std::uint8_t encoded(double linear) {
    const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(c, 0.0), 1.0) * 255));
}

// Each row of the first matrix sums to 1, so a grey gives three equal cube roots, and its second
// and third results come out near 0.
std::array<double, 3> lab(Colour c) {
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

}  // namespace

std::string pngBytes(const Image& image) {
    return writtenImage(ImageFormat::Png, image.width, image.height, rgb(image));
}

// `alpha` runs in pixel order and must be at least as long as the pixels, as it is indexed without
// a check.
std::string pngBytes(const Image& image, const std::vector<std::uint8_t>& alpha) {
    std::vector<unsigned char> rgba;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Colour& c = image.pixels[i];
        rgba.insert(rgba.end(), {c.r, c.g, c.b, alpha[i]});
    }
    return writtenImage(ImageFormat::Png, image.width, image.height, rgba, 4);
}

std::string tgaBytes(const Image& image) {
    return writtenImage(ImageFormat::Tga, image.width, image.height, rgb(image));
}

std::string bmpBytes(const Image& image) {
    return writtenImage(ImageFormat::Bmp, image.width, image.height, rgb(image));
}

std::string pcxBytes(const Image& image) {
    std::vector<Colour> palette;
    std::vector<std::uint8_t> indices;
    for (const Colour& c : image.pixels) {
        // Colours get their index in order of first appearance, so equal pixels share one. The
        // index is stored in a byte, hence the limit of 256 colours.
        std::size_t i = 0;
        while (i < palette.size() && !(palette[i] == c)) ++i;
        if (i == palette.size()) palette.push_back(c);
        indices.push_back(static_cast<std::uint8_t>(i));
    }
    palette.resize(256, Colour{0, 0, 0});
    // Rows are padded to an even length: a width of 5 gives 6 bytes, the last one 0.
    const unsigned rowBytes = static_cast<unsigned>(image.width + (image.width & 1));
    std::string out;
    out += '\x0A';
    out += '\x05';
    out += '\x01';
    out += '\x08';
    putU16(out, 0);
    putU16(out, 0);
    // The header holds the last column and row, not the size: a width of 64 is written as 63.
    putU16(out, static_cast<unsigned>(image.width - 1));
    putU16(out, static_cast<unsigned>(image.height - 1));
    putU16(out, 72);
    putU16(out, 72);
    out.append(48, '\0');
    out += '\0';
    out += '\x01';
    putU16(out, rowBytes);
    putU16(out, 1);
    // The fields so far take 70 bytes; zeros fill the header up to its fixed 128.
    out.resize(128, '\0');
    for (int y = 0; y < image.height; ++y) {
        std::vector<std::uint8_t> row(indices.begin() + y * image.width, indices.begin() + (y + 1) * image.width);
        row.resize(rowBytes, 0);
        // Runs are coded within one row and never cross into the next.
        for (std::size_t x = 0; x < row.size();) {
            std::size_t run = 1;
            while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
            // A count byte has its top two bits set and the run in the lower six, hence the limit
            // of 63. A single value of 0xC0 or above needs a count too, or it would be read as
            // one: five 7s become C5 07, a lone C8 becomes C1 C8.
            if (run > 1 || row[x] >= 0xC0) out += static_cast<char>(0xC0 | run);
            out += static_cast<char>(row[x]);
            x += run;
        }
    }
    // The palette is found from the end of the file: this marker, then 768 bytes.
    out += '\x0C';
    for (const Colour& c : palette) out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    return out;
}

std::string paletteBytes(const TestPalette& palette) {
    std::string out;
    for (const Colour& c : palette) out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    return out;
}

std::string pakBytes(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string body, directory;
    for (const auto& [name, bytes] : files) {
        directory += padded(name, 56);
        // Offsets count from the start of the file, so the 12-byte header is added. Each entry
        // takes 56 + 4 + 4 = 64 bytes.
        putU32(directory, static_cast<std::uint32_t>(12 + body.size()));
        putU32(directory, static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
    }
    std::string out = "PACK";
    putU32(out, static_cast<std::uint32_t>(12 + body.size()));
    putU32(out, static_cast<std::uint32_t>(directory.size()));
    return out + body + directory;
}

std::string miptexLump(std::string_view name, int width, int height,
                       const std::vector<std::vector<std::uint8_t>>& levels) {
    std::string out = padded(name, 16);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    // The levels start after the name (16), the size (8) and four offsets (16), so exactly four
    // levels must be given. For 16 by 16 the offsets are 40, 296, 360 and 376.
    std::uint32_t offset = 40;
    for (const auto& level : levels) {
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(level.size());
    }
    for (const auto& level : levels) out.append(level.begin(), level.end());
    return out;
}

std::string wad3Lump(std::string_view name, int width, int height, const std::vector<std::uint8_t>& pixels,
                     const TestPalette& palette) {
    std::vector<std::vector<std::uint8_t>> levels{pixels};
    // The smaller levels are only filled with index 0; for 16 by 16 they hold 64, 16 and 4 bytes.
    for (int k = 1; k < 4; ++k) levels.emplace_back(static_cast<std::size_t>((width >> k) * (height >> k)), 0);
    std::string out = miptexLump(name, width, height, levels);
    putU16(out, 256);
    return out + paletteBytes(palette) + std::string(2, '\0');
}

std::string wadFileBytes(std::string_view magic, const std::vector<Lump>& lumps) {
    std::string body, directory;
    for (const Lump& lump : lumps) {
        putU32(directory, static_cast<std::uint32_t>(12 + body.size()));
        // The size is written twice, as stored and as unpacked; the two agree because nothing is
        // compressed.
        putU32(directory, static_cast<std::uint32_t>(lump.bytes.size()));
        putU32(directory, static_cast<std::uint32_t>(lump.bytes.size()));
        directory += static_cast<char>(lump.type);
        directory.append(3, '\0');
        directory += padded(lump.name, 16);
        body += lump.bytes;
    }
    std::string out(magic);
    putU32(out, static_cast<std::uint32_t>(lumps.size()));
    putU32(out, static_cast<std::uint32_t>(12 + body.size()));
    return out + body + directory;
}

double labDistance(Colour a, Colour b) {
    const auto p = lab(a), q = lab(b);
    // The root is left out: it would not change which colour is nearest.
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

bool isNearest(const TestPalette& palette, Colour want, int chosen, int first, int last) {
    // An index outside the range fails before the palette is read with it.
    if (chosen < first || chosen > last) return false;
    double best = 1e300;
    for (int i = first; i <= last; ++i) best = std::fmin(best, labDistance(palette[static_cast<std::size_t>(i)], want));
    // Compares distances rather than indices, so any of several equally near entries passes.
    return labDistance(palette[static_cast<std::size_t>(chosen)], want) <= best + 1e-6;
}

Colour linearMean(const std::vector<Colour>& colours) {
    double sum[3] = {0, 0, 0};
    for (const Colour& c : colours) {
        sum[0] += linear(c.r);
        sum[1] += linear(c.g);
        sum[2] += linear(c.b);
    }
    const double n = static_cast<double>(colours.size());
    // Averaging light rather than bytes makes the mean of black and white 188, not 128.
    return {encoded(sum[0] / n), encoded(sum[1] / n), encoded(sum[2] / n)};
}

Colour linearMean(const std::vector<std::pair<Colour, double>>& weighted) {
    double sum[3] = {0, 0, 0}, total = 0;
    for (const auto& [c, w] : weighted) {
        sum[0] += w * linear(c.r);
        sum[1] += w * linear(c.g);
        sum[2] += w * linear(c.b);
        total += w;
    }
    return {encoded(sum[0] / total), encoded(sum[1] / total), encoded(sum[2] / total)};
}

std::uint8_t Noise::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    // Seed 0 gives 60 first.
    return static_cast<std::uint8_t>(state_ >> 24);
}

}  // namespace tamro::test
