// libFuzzer target: one input is one texture source as a designer hands it
// over: an image file, a WAD2 or WAD3 file, a palette or pak, a table of
// names, all read from the same bytes. Each reader must give a result or a
// reason, within its bounds: a decoded image no larger than MaxImageSide
// each way with 4 bytes a pixel, a texture's levels inside its entry. A
// small picture is also converted, so that the matching and the averaging
// meet every size and colour, as a fence too, and a small picture of a
// size engines refuse is scaled first. Any broken rule ends the process with abort().
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "wad/colour_match_quick.h"
#include "wad/image_decode.h"
#include "wad/name_table.h"
#include "wad/palette.h"
#include "wad/picture_scale.h"
#include "wad/texture_convert.h"
#include "wad/wad_archive.h"

namespace {

using namespace tamro;

constexpr int FuzzSide = 1024;

[[noreturn]] void broken(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

ColourMatcher& matcher() {
    static ColourMatcher instance = [] {
        Palette palette;
        for (std::size_t i = 0; i < 256; ++i) {
            palette.colours[i] =
                Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i)};
        }
        return ColourMatcher(palette);
    }();
    return instance;
}

void checkLevels(const RgbaImage& image, const std::vector<Picture>& levels, Brightness brightness, bool fence) {
    const int last = lastIndex(brightness, fence);
    if (levels.size() != 4) broken("four mip levels");
    for (std::size_t k = 0; k < 4; ++k) {
        if (levels[k].width != image.width >> k || levels[k].height != image.height >> k ||
            levels[k].pixels.size() != static_cast<std::size_t>(levels[k].width * levels[k].height)) {
            broken("each level half the one before");
        }
        for (std::uint8_t index : levels[k].pixels) {
            if (index > last && !(fence && index == FenceHole)) {
                broken("an index the brightness allows (a lit picture no full-bright one), or a fence's hole");
            }
        }
    }
    if (fence) {
        for (std::size_t i = 0; i < levels[0].pixels.size(); ++i) {
            if ((levels[0].pixels[i] == FenceHole) != (image.rgba[4 * i + 3] < 128))
                broken("a hole where alpha is below half");
        }
    }
}

void convert(const RgbaImage& image, std::string_view name) {
    if (image.width > 256 || image.height > 256) return;
    if (textureSizeProblem(name, image.width, image.height)) {
        // As --scale does; small pictures only, the scaling is slow beside the rest.
        if (image.width > 64 || image.height > 64) return;
        const TextureSize size = acceptedSize(name, image.width, image.height);
        const RgbaImage scaled = scaledPicture(image, size, true);
        if (scaled.width != size.width || scaled.height != size.height ||
            scaled.rgba.size() != std::size_t{4} * static_cast<std::size_t>(size.width * size.height)) {
            broken("a scaled picture of the size asked");
        }
        if (textureSizeProblem(name, scaled.width, scaled.height)) broken("a scaled size engines take");
        checkLevels(scaled, palettedLevels(scaled, matcher(), Brightness::Lit, true), Brightness::Lit, true);
        return;
    }
    checkLevels(image, palettedLevels(image, matcher(), Brightness::Lit), Brightness::Lit, false);
    checkLevels(image, palettedLevels(image, matcher(), Brightness::FullBright, true), Brightness::FullBright, true);
}

void checkImage(const ImageRead& read, std::string_view name) {
    if (!read.image) {
        if (read.problem.empty()) broken("a refused image says why");
        return;
    }
    const RgbaImage& image = *read.image;
    if (image.width <= 0 || image.height <= 0 || image.width > MaxImageSide || image.height > MaxImageSide) {
        broken("a decoded image within the bound");
    }
    if (image.rgba.size() !=
        std::size_t{4} * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        broken("four bytes a pixel");
    }
    convert(image, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A picture of up to 1024 by 1024: the full 4096 takes seconds under the
    // sanitizers, and the hostile fixtures of the tests check that bound.
    checkImage(decodeImage(bytes, FuzzSide), "w");

    const WadArchive archive = readWadArchive(bytes);
    if (size < 12 && archive.problem.empty()) broken("a file shorter than a header gives no entries");
    for (const WadEntry& entry : archive.entries) {
        if (!entry.problem.empty()) continue;
        if (entry.lump.data() < bytes.data() || entry.lump.data() + entry.lump.size() > bytes.data() + bytes.size()) {
            broken("an entry inside the file");
        }
        int width = 0, height = 0;
        if (!wad2TextureProblem(entry.lump, width, height) && (width <= 0 || height <= 0))
            broken("a texture has a size");
        checkImage(wad3Picture(entry.lump), entry.name);
    }

    const PaletteRead palette = readPalette(bytes);
    if (!palette.palette && palette.problem.empty()) broken("a refused palette says why");

    const NameTable table = readNameTable(bytes);
    for (const auto& [old, target] : table.targets) {
        if (old.empty() || target.empty()) broken("a table pairs two names");
    }
    return 0;
}
