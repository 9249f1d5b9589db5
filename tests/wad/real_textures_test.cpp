// Real textures in the wad: each entry read back by the independent reader
// and checked against its source. WAD2 bytes copied; images and WAD3
// textures matched against the reference nearest colour; mips against
// averages taken in linear light; the table, the order of the sources, the
// file-name conventions; every hostile source a line and a placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/path.h"
#include "base/text.h"
#include "support/level_builder.h"
#include "support/random_level.h"
#include "support/run_binary.h"
#include "support/texture_fixtures.h"
#include "support/wad_reader.h"
#include "wad/image_decode.h"
#include "wad/name_table.h"
#include "wad/palette.h"
#include "wad/placeholder.h"
#include "wad/texture_list.h"
#include "wad/texture_sources.h"
#include "wad/wad_file.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// Distinct colours, so that a colour of the palette is nearest to itself alone.
TestPalette testPalette() {
    TestPalette palette{};
    Noise noise(7);
    for (std::size_t i = 0; i < 256; ++i) {
        while (true) {
            palette[i] = Colour{noise.next(), noise.next(), noise.next()};
            bool seen = false;
            for (std::size_t j = 0; j < i; ++j) seen = seen || palette[j] == palette[i];
            if (!seen) break;
        }
    }
    return palette;
}

Image noiseImage(int width, int height, std::uint32_t seed) {
    Image image{width, height, {}};
    Noise noise(seed);
    for (int i = 0; i < width * height; ++i) image.pixels.push_back({noise.next(), noise.next(), noise.next()});
    return image;
}

TextureUse use(std::string name, std::vector<std::string> frames = {}) {
    return TextureUse{std::move(name), 1, {}, std::move(frames)};
}

struct Built {
    TextureBuild build;
    std::vector<ReadTexture> wad;  // as the independent reader reads it

    const ReadTexture& entry(std::string_view name) const {
        for (const ReadTexture& t : wad) {
            if (t.entryName == name) return t;
        }
        throw std::runtime_error("no entry " + std::string(name));
    }
};

Built build(const std::vector<TextureUse>& uses, const TextureOptions& options) {
    Built built{buildTextures(uses, options), {}};
    built.wad = readWad(wadBytes(built.build.textures));
    return built;
}

std::vector<std::uint8_t> placeholderPixels(std::string_view name) { return placeholderPicture(name).pixels; }

// Whether `chosen` is the nearest colour of 0..last to `mean`, or to a
// colour one step from it: the product rounds in integers.
bool nearestToMean(const TestPalette& palette, Colour mean, int chosen, int last) {
    const auto shift = [](std::uint8_t v, int by) { return static_cast<std::uint8_t>(std::clamp(v + by, 0, 255)); };
    for (int n = 0; n < 27; ++n) {
        const int d = (n + 13) % 27;  // the mean itself first
        const Colour c{shift(mean.r, d % 3 - 1), shift(mean.g, d / 3 % 3 - 1), shift(mean.b, d / 9 - 1)};
        if (isNearest(palette, c, chosen, 0, last)) return true;
    }
    return false;
}

class RealTextures : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir / "palette.lmp", paletteBytes(palette));
        fs::create_directory(dir / "img");
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    TextureOptions withPalette(const std::vector<std::string>& from) const {
        std::vector<std::string> paths;
        for (const std::string& f : from) paths.push_back(path(f));
        return TextureOptions{paths, {}, path("palette.lmp")};
    }

    TempDir dir;
    TestPalette palette = testPalette();
};

// Every pixel of the full size is the reference's nearest lit colour (rows
// 0..223), in each image format; PCX and BMP of palette colours come back
// as those very indices.
TEST_F(RealTextures, PixelsAreTheNearestLitColour) {
    const Image noise = noiseImage(32, 16, 3);
    Image exact{16, 16, {}};
    for (int i = 0; i < 256; ++i) exact.pixels.push_back(palette[static_cast<std::size_t>(i % 224)]);
    struct Case {
        const char* file;
        std::string bytes;
        const Image& image;
        bool exactIndices;
    };
    const Case cases[] = {
        {"noise.png", pngBytes(noise), noise, false}, {"noise.tga", tgaBytes(noise), noise, false},
        {"noise.bmp", bmpBytes(noise), noise, false}, {"exact.pcx", pcxBytes(exact), exact, true},
        {"exact.bmp", bmpBytes(exact), exact, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(dir / "img" / c.file, c.bytes);
        const std::string name = fs::path(c.file).stem().string();
        const Built built = build({use(name)}, withPalette({"img"}));
        fs::remove(dir / "img" / c.file);
        EXPECT_FALSE(built.build.unusable);
        const ReadTexture& t = built.entry(name);
        ASSERT_EQ(t.width, static_cast<std::uint32_t>(c.image.width));
        ASSERT_EQ(t.height, static_cast<std::uint32_t>(c.image.height));
        for (std::size_t i = 0; i < c.image.pixels.size(); ++i) {
            const int chosen = t.levels[0][i];
            if (c.exactIndices) {
                ASSERT_EQ(chosen, static_cast<int>(i % 224)) << "pixel " << i;
            } else {
                ASSERT_TRUE(isNearest(palette, c.image.pixels[i], chosen, 0, 223))
                    << "pixel " << i << " took " << chosen;
            }
        }
    }
}

// A picture marked full-bright (_fbr) may take rows 224..255; the same
// picture unmarked never does.
TEST_F(RealTextures, FullBrightOnlyWhereMarked) {
    Image glow{16, 16, {}};
    for (int i = 0; i < 256; ++i) glow.pixels.push_back(palette[static_cast<std::size_t>(224 + i % 32)]);
    writeFile(dir / "img" / "lamp_fbr.png", pngBytes(glow));
    writeFile(dir / "img" / "lamp2.png", pngBytes(glow));
    const Built built = build({use("lamp"), use("lamp2")}, withPalette({"img"}));
    const ReadTexture& marked = built.entry("lamp");
    const ReadTexture& plain = built.entry("lamp2");
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(marked.levels[0][i], 224 + i % 32);
        ASSERT_TRUE(isNearest(palette, glow.pixels[i], plain.levels[0][i], 0, 223));
    }
}

// Each smaller level is the mean of the full-size pixels it covers, taken
// in linear light: a black and white checkerboard is a mid grey of 188, not
// the 128 that averaging the bytes gives, nor either square's colour.
TEST_F(RealTextures, MipsAverageInLinearLight) {
    TestPalette greys = palette;
    greys[0] = {0, 0, 0};
    greys[1] = {255, 255, 255};
    greys[2] = {188, 188, 188};
    greys[3] = {128, 128, 128};
    writeFile(dir / "palette.lmp", paletteBytes(greys));
    Image checker{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) checker.pixels.push_back((x + y) % 2 ? Colour{255, 255, 255} : Colour{0, 0, 0});
    }
    const Image noise = noiseImage(32, 32, 11);
    writeFile(dir / "img" / "checker.png", pngBytes(checker));
    writeFile(dir / "img" / "noise.png", pngBytes(noise));
    const Built built = build({use("checker"), use("noise")}, withPalette({"img"}));
    for (int level = 1; level < 4; ++level) {
        for (std::uint8_t index : built.entry("checker").levels[static_cast<std::size_t>(level)]) ASSERT_EQ(index, 2);
    }
    // The noise, level by level, against the reference's mean of each block;
    // the product rounds in integers, so a neighbour of the mean may be the one matched.
    const ReadTexture& t = built.entry("noise");
    for (int level = 1; level < 4; ++level) {
        const int step = 1 << level, w = 32 >> level;
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < w; ++x) {
                std::vector<Colour> block;
                for (int dy = 0; dy < step; ++dy) {
                    for (int dx = 0; dx < step; ++dx)
                        block.push_back(noise.pixels[static_cast<std::size_t>((y * step + dy) * 32 + x * step + dx)]);
                }
                const int chosen = t.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(y * w + x)];
                ASSERT_TRUE(nearestToMean(greys, linearMean(block), chosen, 223))
                    << "level " << level << " at " << x << "," << y << " took " << chosen;
            }
        }
    }
}

// A fence ("{" name): a pixel of alpha below half is the hole, index 255;
// no opaque pixel takes 255, not even one of 255's own colour in a
// full-bright picture; a mip texel is a hole where most of the pixels it
// covers are, else the mean of its opaque ones. Under another name the
// same picture's alpha means nothing.
TEST_F(RealTextures, FenceHoles) {
    Image image = noiseImage(16, 16, 8);
    std::vector<std::uint8_t> alpha;
    Noise noise(4);
    for (int i = 0; i < 256; ++i) {
        // Blocks of 2 by 2 with 0 to 4 holes, the count changing block by
        // block, and the two alphas on either side of half.
        const int x = i % 16, y = i / 16, block = y / 2 * 8 + x / 2, within = y % 2 * 2 + x % 2;
        alpha.push_back(within < block * 7 % 5 ? static_cast<std::uint8_t>(noise.next() % 2 ? 127 : 0)
                                               : static_cast<std::uint8_t>(noise.next() % 2 ? 128 : 255));
        if (i % 5 == 0) image.pixels[static_cast<std::size_t>(i)] = palette[255];
    }
    writeFile(dir / "img" / "{grate.png", pngBytes(image, alpha));
    writeFile(dir / "img" / "{lamp_fbr.png", pngBytes(image, alpha));
    writeFile(dir / "img" / "grate2.png", pngBytes(image, alpha));
    const Built built = build({use("{grate"), use("{lamp"), use("grate2")}, withPalette({"img"}));
    EXPECT_FALSE(built.build.unusable);
    struct Case {
        const char* name;
        bool fence;
        int last;  // the last index an opaque pixel may take
    };
    for (const Case& c : {Case{"{grate", true, 223}, Case{"{lamp", true, 254}, Case{"grate2", false, 223}}) {
        SCOPED_TRACE(c.name);
        const ReadTexture& t = built.entry(c.name);
        for (int level = 0; level < 4; ++level) {
            const int step = 1 << level, w = 16 >> level;
            for (int y = 0; y < w; ++y) {
                for (int x = 0; x < w; ++x) {
                    std::vector<Colour> opaque, all;
                    for (int dy = 0; dy < step; ++dy) {
                        for (int dx = 0; dx < step; ++dx) {
                            const auto i = static_cast<std::size_t>((y * step + dy) * 16 + x * step + dx);
                            all.push_back(image.pixels[i]);
                            if (alpha[i] >= 128) opaque.push_back(image.pixels[i]);
                        }
                    }
                    const int chosen = t.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(y * w + x)];
                    if (c.fence && 2 * opaque.size() < all.size()) {
                        ASSERT_EQ(chosen, 255) << "level " << level << " at " << x << "," << y;
                    } else {
                        ASSERT_TRUE(nearestToMean(palette, linearMean(c.fence ? opaque : all), chosen, c.last))
                            << "level " << level << " at " << x << "," << y << " took " << chosen;
                    }
                }
            }
        }
    }
    // Both kinds of block are there: holes and opaque texels at each level.
    for (int level = 0; level < 3; ++level) {
        const std::vector<std::uint8_t>& pixels = built.entry("{grate").levels[static_cast<std::size_t>(level)];
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 255), 0) << level;
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 255), static_cast<long>(pixels.size())) << level;
    }
}

// A WAD3 fence keeps its holes: its index 255, whatever colour that is.
TEST_F(RealTextures, Wad3FenceKeepsItsHoles) {
    TestPalette own{};
    Noise noise(23);
    for (Colour& c : own) c = {noise.next(), noise.next(), noise.next()};
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 255 : i));
    writeFile(dir / "hl.wad", wadFileBytes("WAD3", {{"{FENCE", 0x43, wad3Lump("{FENCE", 16, 16, pixels, own)},
                                                    {"PLAIN", 0x43, wad3Lump("PLAIN", 16, 16, pixels, own)}}));
    const Built built = build({use("{fence"), use("plain")}, withPalette({"hl.wad"}));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == 255) {
            ASSERT_EQ(built.entry("{fence").levels[0][i], 255) << i;
        } else {
            ASSERT_TRUE(isNearest(palette, own[pixels[i]], built.entry("{fence").levels[0][i], 0, 223)) << i;
        }
        ASSERT_TRUE(isNearest(palette, own[pixels[i]], built.entry("plain").levels[0][i], 0, 223)) << i;
    }
}

// The old pixels a new one takes along a side, and their weights, from the
// definitions: the area covered where the side shrinks, the straight line
// between the two old pixels around the new one's centre where it grows.
std::vector<std::pair<int, double>> referenceTaps(int from, int to, int i) {
    std::vector<std::pair<int, double>> taps;
    if (to <= from) {
        const double begin = i * double(from) / to, end = (i + 1) * double(from) / to;
        for (int j = static_cast<int>(std::floor(begin)); j < end; ++j) {
            const double overlap = std::min(end, j + 1.0) - std::max(begin, double(j));
            if (overlap > 1e-12) taps.emplace_back(j, overlap);
        }
    } else {
        const double centre = (i + 0.5) * from / to - 0.5;
        const int j = static_cast<int>(std::floor(centre));
        const double t = centre - j;
        taps.emplace_back(std::clamp(j, 0, from - 1), 1 - t);
        taps.emplace_back(std::clamp(j + 1, 0, from - 1), t);
    }
    return taps;
}

// With --scale a picture of a size engines refuse takes the nearest they
// take (a sky 256 by 128), its line says so, and each pixel is the nearest
// colour to the resampling the definitions give, in linear light; a fence's
// colours weighted by alpha, its holes where the alpha is below half.
// Without it the line names the size and what --scale would make it.
TEST_F(RealTextures, ScaledOnRequest) {
    struct Case {
        const char* name;
        int width, height;     // the picture's
        int scaledW, scaledH;  // the wad's
    };
    const Case cases[] = {
        {"wall1", 100, 60, 96, 64},  // across shrinks, down grows
        {"wall2", 24, 8, 32, 16},    // 8 more goes up, and at least 16
        {"wall3", 5, 3, 16, 16},       {"sky2", 200, 100, 256, 128}, {"{bars", 40, 24, 48, 32},
        {"wall4", 4095, 16, 4096, 16},  // the largest a picture may be, to the largest a texture may be
    };
    std::vector<TextureUse> uses;
    std::vector<Image> images;
    std::vector<std::vector<std::uint8_t>> alphas;
    for (const Case& c : cases) {
        images.push_back(noiseImage(c.width, c.height, static_cast<std::uint32_t>(c.width)));
        std::vector<std::uint8_t> alpha;
        for (int i = 0; i < c.width * c.height; ++i)
            alpha.push_back(i % c.width < c.width / 2 ? 255 : (i / c.width) % 2 ? 0 : 255);
        alphas.push_back(alpha);
        writeFile(dir / "img" / (std::string(c.name) + ".png"), pngBytes(images.back(), alpha));
        uses.push_back(use(c.name));
    }
    TextureOptions options = withPalette({"img"});
    const Built plain = build(uses, options);
    options.scale = true;
    const Built scaled = build(uses, options);
    EXPECT_FALSE(scaled.build.unusable);
    EXPECT_TRUE(plain.build.unusable);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const std::string file = pathIn(path("img"), std::string(c.name) + ".png");
        const std::string from = decimalText(c.width) + "x" + decimalText(c.height);
        const std::string to = decimalText(c.scaledW) + "x" + decimalText(c.scaledH);
        EXPECT_EQ(scaled.build.lines[n], std::string(c.name) + ": 1 brush: " + file + " " + from + " scaled to " + to);
        EXPECT_NE(plain.build.lines[n].find("placeholder (" + file + ": "), std::string::npos) << plain.build.lines[n];
        EXPECT_NE(plain.build.lines[n].find(from), std::string::npos) << plain.build.lines[n];
        EXPECT_NE(plain.build.lines[n].find("; --scale makes it " + to + ")"), std::string::npos)
            << plain.build.lines[n];
        const ReadTexture& t = scaled.entry(c.name);
        ASSERT_EQ(t.width, static_cast<std::uint32_t>(c.scaledW));
        ASSERT_EQ(t.height, static_cast<std::uint32_t>(c.scaledH));
        if (c.width > 1000) continue;  // its size is the point; its pixels are as the others'
        const bool fence = c.name[0] == '{';
        for (int y = 0; y < c.scaledH; ++y) {
            for (int x = y % 3; x < c.scaledW; x += 3) {  // a third of them, spread: enough to show a fault
                std::vector<std::pair<Colour, double>> weighted;
                double alpha = 0, total = 0;
                for (const auto& [oldY, wy] : referenceTaps(c.height, c.scaledH, y)) {
                    for (const auto& [oldX, wx] : referenceTaps(c.width, c.scaledW, x)) {
                        const auto i = static_cast<std::size_t>(oldY * c.width + oldX);
                        const double a = fence ? alphas[n][i] : 255.0;
                        if (wx * wy * a > 0) weighted.emplace_back(images[n].pixels[i], wx * wy * a);
                        alpha += wx * wy * a;
                        total += wx * wy;
                    }
                }
                const int chosen = t.levels[0][static_cast<std::size_t>(y * c.scaledW + x)];
                alpha /= total;
                if (std::fabs(alpha - 127.5) < 2) continue;  // either side of half, by rounding
                if (alpha < 127.5) {
                    ASSERT_EQ(chosen, 255) << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(nearestToMean(palette, linearMean(weighted), chosen, 223))
                    << x << "," << y << " took " << chosen;
            }
        }
    }
}

// Where each texture comes from: the first source given that has the name,
// found in any letter case and under the extraction tools' file names; the
// table's name looked for, the level's kept; WAD2 textures byte for byte.
TEST_F(RealTextures, SourcesInOrderThroughTheTable) {
    const Image plain = noiseImage(16, 16, 5);
    for (const char* file :
         {"WALL1.PNG", "#water1.tga", "star_lava1.png", "plus_0slime.bmp", "+1slime.png", "both.png", "sky1.png"}) {
        writeFile(dir / "img" / file,
                  std::string(file) == "sky1.png" ? pngBytes(noiseImage(256, 128, 9)) : pngBytes(plain));
    }
    std::vector<std::vector<std::uint8_t>> levels;
    for (int k = 0; k < 4; ++k)
        levels.emplace_back(static_cast<std::size_t>((32 >> k) * (32 >> k)), static_cast<std::uint8_t>(40 + k));
    const std::string ground = miptexLump("GROUND1_6", 32, 32, levels);
    const std::string both = miptexLump("both", 32, 32, levels);
    writeFile(dir / "id1.wad", wadFileBytes("WAD2", {{"GROUND1_6", 0x44, ground}, {"both", 0x44, both}}));
    writeFile(dir / "names.txt", "// floors\nfloor1 ground1_6\nceil1 nothing_has_me\n");

    struct Case {
        const char* name;
        std::vector<std::string> from;
        std::vector<std::string> lines;
        std::string copiedFrom;  // the wad lump that an entry equals, by texture
    };
    const std::string img = path("img"), wad = path("id1.wad");
    const Case cases[] = {
        {"folder first",
         {"img", "id1.wad"},
         {"wall1: 1 brush: " + pathIn(img, "WALL1.PNG") + " 16x16",
          "*water1: 1 brush: " + pathIn(img, "#water1.tga") + " 16x16",
          "*lava1: 1 brush: " + pathIn(img, "star_lava1.png") + " 16x16",
          "+0slime: 1 brush: " + pathIn(img, "plus_0slime.bmp") + " 16x16",
          "+1slime: a frame the level lacks: " + pathIn(img, "+1slime.png") + " 16x16",
          "sky1: 1 brush: " + pathIn(img, "sky1.png") + " 256x128",
          "both: 1 brush: " + pathIn(img, "both.png") + " 16x16",
          "floor1: 1 brush: GROUND1_6 in " + wad + " 32x32 (table)",
          "ceil1: 1 brush: placeholder (no source has nothing_has_me)", "door1: 1 brush: placeholder (no source)",
          "skip: no brush; map compilers ask for it: placeholder (no source)"},
         ""},
        {"wad first",
         {"id1.wad", "img"},
         {"wall1: 1 brush: " + pathIn(img, "WALL1.PNG") + " 16x16",
          "*water1: 1 brush: " + pathIn(img, "#water1.tga") + " 16x16",
          "*lava1: 1 brush: " + pathIn(img, "star_lava1.png") + " 16x16",
          "+0slime: 1 brush: " + pathIn(img, "plus_0slime.bmp") + " 16x16",
          "+1slime: a frame the level lacks: " + pathIn(img, "+1slime.png") + " 16x16",
          "sky1: 1 brush: " + pathIn(img, "sky1.png") + " 256x128", "both: 1 brush: both in " + wad + " 32x32",
          "floor1: 1 brush: GROUND1_6 in " + wad + " 32x32 (table)",
          "ceil1: 1 brush: placeholder (no source has nothing_has_me)", "door1: 1 brush: placeholder (no source)",
          "skip: no brush; map compilers ask for it: placeholder (no source)"},
         "both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureOptions options = withPalette(c.from);
        options.names = path("names.txt");
        const Built built = build({use("wall1"), use("*water1"), use("*lava1"), use("+0slime", {"+1slime"}),
                                   use("sky1"), use("both"), use("floor1"), use("ceil1"), use("door1")},
                                  options);
        EXPECT_EQ(built.build.lines, c.lines);
        EXPECT_FALSE(built.build.unusable);
        EXPECT_EQ(built.build.fromSources, 8u);
        // The table's texture under the level's name, its bytes after the name those of the wad's lump.
        const std::string written = wadBytes(built.build.textures);
        const ReadTexture& floor = built.entry("floor1");
        EXPECT_EQ(floor.name, "floor1");
        EXPECT_NE(written.find(ground.substr(16)), std::string::npos);
        EXPECT_EQ(floor.levels[2], levels[2]);
        EXPECT_EQ(built.entry("both").levels[0] == levels[0], std::string(c.copiedFrom) == "both");
        EXPECT_EQ(built.entry("ceil1").levels[0], placeholderPixels("ceil1"));
        EXPECT_EQ(built.entry("door1").levels[0], placeholderPixels("door1"));
        EXPECT_EQ(built.entry("sky1").width, 256u);
    }
}

// Generated levels (the one random generator's brushes and entities, their
// names mostly drawn from a pool in any letter case, the rest its own odd
// texts), each with a folder of images, a WAD2, a WAD3 and a table, each
// holding a random part of the names, given in a random order: every entry
// of the wad comes from the first source, in that order, that has the name
// the table says (or the level's own), with that source's pixels; the rest
// are placeholders, and each line names the source.
TEST_F(RealTextures, GeneratedLevelsTakeEachNameFromItsSource) {
    const std::vector<std::string> pool{"wall1",  "floor_3", "*water1", "+0lava", "+1lava", "sky4",
                                        "{grate", "metal5",  "crate6",  "door7",  "skip",   "+a_lift"};
    enum Kind { Folder, Wad2, Wad3, Kinds };
    std::array<int, Kinds> served{};  // over all the levels, so that each kind is seen to serve
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random rng(seed);
        LevelData level;
        const int entities = static_cast<int>(rng.between(1, 4));
        for (int e = 0; e < entities; ++e) level.entityTable.push_back(randomEntity(rng));
        for (int b = static_cast<int>(rng.between(10, 60)); b > 0; --b) {
            BrushRecord brush = randomBrush(rng, entities, Reach::Moderate);
            if (rng.chance(0.8)) {
                std::string name = pool[rng.below(pool.size())];
                for (char& c : name) {
                    if (rng.chance(0.3)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                brush.texture = texture(name);
            }
            level.brushTable.push_back(brush);
        }
        // Which sources hold which names: a name k of the pool, or the name
        // the table sends it to ("t" and k), has the signature index 1 + 3k + kind.
        TempDir here;
        fs::create_directory(here / "img");
        writeFile(here / "palette.lmp", paletteBytes(palette));
        std::vector<Lump> wad2, wad3;
        std::vector<std::array<bool, Kinds>> holds(pool.size());
        std::vector<std::string> sought(pool.size());
        std::string table = "// generated\n";
        for (std::size_t k = 0; k < pool.size(); ++k) {
            const bool renamed = rng.chance(0.3);
            sought[k] = renamed ? "t" + std::to_string(k) : pool[k];
            if (renamed) table += pool[k] + " " + sought[k] + "\n";
            const int width = pool[k] == "sky4" ? 256 : 16, height = pool[k] == "sky4" ? 128 : 16;
            const auto index = [&](int kind) {
                return static_cast<std::uint8_t>(1 + 3 * k + static_cast<std::size_t>(kind));
            };
            for (int kind = 0; kind < Kinds; ++kind) {
                holds[k][static_cast<std::size_t>(kind)] = rng.chance(0.4);
                if (!holds[k][static_cast<std::size_t>(kind)]) continue;
                const auto pixels = static_cast<std::size_t>(width * height);
                if (kind == Folder) {
                    const std::vector<std::string> stems = imageFileStems(sought[k]);
                    const std::string& stem = stems[rng.below(stems.size() / 2)];  // not the _fbr ones
                    writeFile(here / "img" / (stem + ".png"),
                              pngBytes(Image{width, height, std::vector<Colour>(pixels, palette[index(kind)])}));
                } else if (kind == Wad2) {
                    std::vector<std::vector<std::uint8_t>> levels;
                    for (int m = 0; m < 4; ++m) levels.emplace_back(pixels >> (2 * m), index(kind));
                    wad2.push_back({sought[k], 0x44, miptexLump(sought[k], width, height, levels)});
                } else {
                    TestPalette own{};
                    own[7] = palette[index(kind)];
                    wad3.push_back({sought[k], 0x43,
                                    wad3Lump(sought[k], width, height, std::vector<std::uint8_t>(pixels, 7), own)});
                }
            }
        }
        writeFile(here / "q.wad", wadFileBytes("WAD2", wad2));
        writeFile(here / "hl.wad", wadFileBytes("WAD3", wad3));
        writeFile(here / "names.txt", table);
        std::array<int, Kinds> order{Folder, Wad2, Wad3};
        for (std::size_t i = Kinds - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
        const char* const given[Kinds] = {"img", "q.wad", "hl.wad"};
        TextureOptions options{{}, (here / "names.txt").string(), (here / "palette.lmp").string()};
        for (const int kind : order) options.from.push_back((here / given[kind]).string());

        const std::vector<TextureUse> uses = textureUses(level);
        const Built built = build(uses, options);
        EXPECT_FALSE(built.build.unusable);
        // A placeholder is lettered with the name as the level spells it.
        const auto placeholderOf = [&](const std::string& wadName) {
            for (const TextureUse& u : uses) {
                if (lowerAscii(u.name) == wadName) return placeholderPixels(u.name);
                for (const std::string& frame : u.addedFrames) {
                    if (lowerAscii(frame) == wadName) return placeholderPixels(frame);
                }
            }
            return placeholderPixels(wadName);
        };
        std::size_t checked = 0;
        for (const ReadTexture& entry : built.wad) {
            const auto k =
                static_cast<std::size_t>(std::find(pool.begin(), pool.end(), entry.entryName) - pool.begin());
            if (k == pool.size()) {  // one of the generator's own names: no source has it
                EXPECT_EQ(entry.levels[0], placeholderOf(entry.entryName)) << entry.entryName;
                continue;
            }
            SCOPED_TRACE(entry.entryName);
            int from = -1;
            for (const int kind : order) {
                if (from < 0 && holds[k][static_cast<std::size_t>(kind)]) from = kind;
            }
            // Its line: the source, and (table) where the table renamed it.
            std::string origin = "placeholder (no source";
            if (from == Wad2 || from == Wad3) origin = sought[k] + " in " + (here / given[from]).string();
            if (from == Folder) origin = (here / "img").string();
            bool said = false;
            for (const std::string& line : built.build.lines) {
                const bool its = line.rfind(entry.entryName + ":", 0) == 0 ||
                                 (lowerAscii(line).rfind(entry.entryName + ":", 0) == 0);
                said = said || (its && line.find(origin) != std::string::npos &&
                                (from < 0 || (line.find(" (table)") != std::string::npos) == (sought[k] != pool[k])));
            }
            EXPECT_TRUE(said) << origin << "\n" << ::testing::PrintToString(built.build.lines);
            if (from < 0) {
                EXPECT_EQ(entry.levels[0], placeholderOf(entry.entryName));
            } else {
                ++served[static_cast<std::size_t>(from)];
                const auto signature = static_cast<std::uint8_t>(1 + 3 * k + static_cast<std::size_t>(from));
                for (const std::vector<std::uint8_t>& pixels : entry.levels)
                    EXPECT_EQ(pixels, std::vector<std::uint8_t>(pixels.size(), signature));
            }
            ++checked;
        }
        EXPECT_GT(checked, 0u);
    }
    for (const int n : served) EXPECT_GT(n, 0);
}

// Of two files one letter case apart, the one first in byte order, on
// every system whatever order its folder lists them in (a file system that
// tells case apart is POSIX's here).
#ifndef _WIN32
TEST_F(RealTextures, NamesOneCaseApartInByteOrder) {
    for (const char* file : {"wall1.png", "WALL1.png", "Wall1.png"})
        writeFile(dir / "img" / file, pngBytes(noiseImage(16, 16, 4)));
    const Built built = build({use("wall1")}, withPalette({"img"}));
    EXPECT_EQ(built.build.lines,
              (std::vector<std::string>{"wall1: 1 brush: " + pathIn(path("img"), "WALL1.png") + " 16x16",
                                        "skip: no brush; map compilers ask for it: placeholder (no source)"}));
}
#endif

// A WAD3 texture through its own palette into the game's.
TEST_F(RealTextures, Wad3IsConverted) {
    TestPalette own{};
    Noise noise(21);
    for (Colour& c : own) c = {noise.next(), noise.next(), noise.next()};
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16 * 32; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 7));
    writeFile(dir / "hl.wad", wadFileBytes("WAD3", {{"CRATE1", 0x43, wad3Lump("CRATE1", 16, 32, pixels, own)}}));
    const Built built = build({use("crate1")}, withPalette({"hl.wad"}));
    ASSERT_EQ(built.build.lines,
              (std::vector<std::string>{"crate1: 1 brush: CRATE1 in " + path("hl.wad") + " 16x32",
                                        "skip: no brush; map compilers ask for it: placeholder (no source)"}));
    const ReadTexture& t = built.entry("crate1");
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_TRUE(isNearest(palette, own[pixels[i]], t.levels[0][i], 0, 223));
}

// The palette from a pak that holds gfx/palette.lmp; without one an image is
// refused with what to pass, and a WAD2 texture, which needs none, is copied.
TEST_F(RealTextures, PaletteFromAPakOrNone) {
    writeFile(dir / "pak0.pak", pakBytes({{"progs/x.mdl", "abc"}, {"gfx/palette.lmp", paletteBytes(palette)}}));
    writeFile(dir / "img" / "wall1.png", pngBytes(noiseImage(16, 16, 1)));
    std::vector<std::vector<std::uint8_t>> levels;
    for (int k = 0; k < 4; ++k) levels.emplace_back(static_cast<std::size_t>((16 >> k) * (16 >> k)), 9);
    writeFile(dir / "q.wad", wadFileBytes("WAD2", {{"stone3", 0x44, miptexLump("stone3", 16, 16, levels)}}));

    TextureOptions options = withPalette({"img", "q.wad"});
    options.palette = path("pak0.pak");
    const Built fromPak = build({use("wall1")}, options);
    EXPECT_FALSE(fromPak.build.unusable);
    EXPECT_EQ(fromPak.build.fromSources, 1u);

    options.palette.reset();
    const Built none = build({use("wall1"), use("stone3")}, options);
    EXPECT_TRUE(none.build.unusable);
    ASSERT_EQ(none.build.lines.size(), 3u);  // and skip's
    EXPECT_NE(none.build.lines[0].find("placeholder (" + pathIn(path("img"), "wall1.png") + ": no palette"),
              std::string::npos);
    EXPECT_NE(none.build.lines[0].find("--palette"), std::string::npos);
    EXPECT_EQ(none.build.lines[1], "stone3: 1 brush: stone3 in " + path("q.wad") + " 16x16");
    EXPECT_EQ(none.entry("wall1").levels[0], placeholderPixels("wall1"));
}

// A deflate stream of fixed-code matches that inflates to `bytes` zeros: a
// PNG "bomb" whose picture is small but whose pixel data never ends.
std::string zerosStream(std::size_t bytes) {
    std::string out = "\x78\x01";
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int n) {  // least significant bit first
        for (int i = 0; i < n; ++i) {
            bits |= (value >> i & 1) << count;
            if (++count == 8) out += static_cast<char>(bits), bits = 0, count = 0;
        }
    };
    const auto putCode = [&](std::uint32_t code, int n) {  // Huffman codes most significant bit first
        for (int i = n - 1; i >= 0; --i) put(code >> i & 1, 1);
    };
    put(1, 1);         // the last block
    put(1, 2);         // fixed codes
    putCode(0x30, 8);  // the literal 0
    for (std::size_t done = 1; done + 258 <= bytes; done += 258) {
        putCode(0xC5, 8);  // length 258 (code 285)
        putCode(0, 5);     // distance 1
    }
    putCode(0, 7);  // end of block
    if (count) out += static_cast<char>(bits);
    return out + std::string(4, '\0');  // a checksum nobody reaches
}

std::string pngChunk(std::string_view type, std::string_view data) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(data.size() >> shift & 0xFF);
    return out + std::string(type) + std::string(data) + std::string(4, '\0');
}

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>(v >> shift & 0xFF);
    }
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// Each hostile or broken source: a line that says why, a placeholder, and
// the run goes on. The bombs stop at the decoder's bounds.
TEST_F(RealTextures, HostileSourcesArePlaceholders) {
    const std::string png = pngBytes(noiseImage(16, 16, 2));
    std::string tgaHuge = tgaBytes(noiseImage(16, 16, 2));
    tgaHuge[12] = '\x60', tgaHuge[13] = '\xEA', tgaHuge[14] = '\x60', tgaHuge[15] = '\xEA';  // 60000 by 60000
    std::string pcxHuge = pcxBytes(noiseImage(16, 16, 2));
    pcxHuge[8] = '\x5F', pcxHuge[9] = '\xEA';  // xmax 59999
    std::vector<std::vector<std::uint8_t>> levels;
    for (int k = 0; k < 4; ++k) levels.emplace_back(static_cast<std::size_t>((16 >> k) * (16 >> k)), 1);
    const std::string lump = miptexLump("w", 16, 16, levels);
    std::string outside = wadFileBytes("WAD2", {{"w", 0x44, lump}});
    outside[11] = '\x7F';  // the directory far past the end
    std::string entryOutside = wadFileBytes("WAD2", {{"w", 0x44, lump}});
    entryOutside[entryOutside.size() - 32 + 7] = '\x7F';  // its size
    std::string levelOutside = lump;
    levelOutside[36] = '\x7F';  // the fourth level's offset
    std::vector<std::uint8_t> pixels(256, 1);
    TestPalette own{};
    std::string noPalette = wad3Lump("w", 16, 16, pixels, own);
    noPalette.resize(noPalette.size() - 500);

    struct Case {
        const char* name;
        const char* file;  // in img/, or a wad beside it
        std::string bytes;
        std::string reason;  // in the line
    };
    const Case cases[] = {
        {"a PNG cut short", "w.png", png.substr(0, png.size() / 2), "cannot be decoded"},
        {"not an image", "w.png", "\x89PNG\r\n\x1a\n garbage", "not an image file"},
        {"an empty file", "w.bmp", "", "not an image file"},
        // The library's JPEG reader writes past its tables on such a file.
        {"a JPEG", "w.jpg", std::string("\xFF\xD8\xFF\xC4\xC4\xC4\x13\x13\x13\x13", 10),
         "a JPEG, which this program does not read: save it as PNG"},
        {"a header of 60000 by 60000", "w.png", pngHeader(60000, 60000) + pngChunk("IEND", ""),
         "60000x60000 pixels, beyond 4096x4096"},
        {"a TGA of 60000 by 60000", "w.tga", tgaHuge, "beyond 4096x4096"},
        {"a PCX of 60000 wide", "w.pcx", pcxHuge, "60000x16 pixels, beyond 4096x4096"},
        {"a PCX cut short", "w.pcx", pcxBytes(noiseImage(16, 16, 2)).substr(0, 300), "without its palette"},
        {"a PNG bomb", "w.png",
         pngHeader(16, 16) + pngChunk("IDAT", zerosStream(std::size_t{600} << 20)) + pngChunk("IEND", ""),
         "cannot be decoded"},
        {"a size engines refuse", "w.png", pngBytes(noiseImage(24, 16, 2)), "24x16 is not a multiple of 16"},
        {"a directory outside the file", "w.wad", outside, "its directory lies outside the file"},
        {"an entry outside the file", "w.wad", entryOutside, "an entry that lies outside the file"},
        {"a level outside its entry", "w.wad", wadFileBytes("WAD2", {{"w", 0x44, levelOutside}}), "pixels lie outside"},
        {"a WAD3 texture without its palette", "w.wad", wadFileBytes("WAD3", {{"w", 0x43, noPalette}}),
         "without its palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        fs::create_directory(here / "img");
        writeFile(here / "palette.lmp", paletteBytes(palette));
        const bool wad = fs::path(c.file).extension() == ".wad";
        writeFile(wad ? here / c.file : here / "img" / c.file, c.bytes);
        const TextureOptions options{{(here / (wad ? c.file : "img")).string()}, {}, (here / "palette.lmp").string()};
        const Built built = build({use("w"), use("other")}, options);
        EXPECT_TRUE(built.build.unusable);
        bool said = false;
        for (const std::string& line : built.build.lines) said = said || line.find(c.reason) != std::string::npos;
        EXPECT_TRUE(said) << ::testing::PrintToString(built.build.lines);
        EXPECT_EQ(built.entry("w").levels[0], placeholderPixels("w"));
        EXPECT_EQ(built.entry("other").levels[0], placeholderPixels("other"));
    }
}

// The table as qbsp's -texturedefs reads it.
TEST(NameTable, Lines) {
    struct Case {
        const char* name;
        const char* text;
        std::map<std::string, std::string> targets;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"pairs, comments, CR LF",
         "// a table\r\nfloor1 ground1_6\r\n\r\nWALL1 wall_a // the level's name in any case\n; a comment too\n",
         {{"floor1", "ground1_6"}, {"wall1", "wall_a"}},
         {}},
        {"quotes and qbsp's numbers",
         "\"sky 4\" sky4 1 0 0\nmetal metal2 32\n",
         {{"sky 4", "sky4"}, {"metal", "metal2"}},
         {}},
        {"a later line wins", "a b\nA c\n", {{"a", "c"}}, {}},
        {"lines not taken",
         "lonely\nx y z\n\"open quote\n a b 1 2 3 4\n",
         {},
         {"line 1: lonely with no name after it to look for",
          "line 2: more than a pair of names (and qbsp's three numbers)",
          "line 3: a name in quotes without its closing quote",
          "line 4: more than a pair of names (and qbsp's three numbers)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NameTable table = readNameTable(c.text);
        EXPECT_EQ(table.targets, c.targets);
        EXPECT_EQ(table.problems, c.problems);
    }
}

// The skeleton reads back as the table that maps each usable name to itself.
TEST(NameTable, SkeletonReadsBackAsIdentity) {
    std::vector<TextureUse> uses{
        {"wall1", 4, {}, {}}, {"*water1", 1, {}, {}}, {";odd", 2, {}, {}}, {"wo od", 1, "a space", {}}};
    const std::string text = nameTableSkeleton("e1m1", uses);
    EXPECT_NE(text.find("wall1 wall1 // 4 brushes\n"), std::string::npos);
    EXPECT_NE(text.find("// 1 brush with a name a wad cannot hold: a space\n"), std::string::npos);
    const NameTable table = readNameTable(text);
    EXPECT_EQ(table.problems, std::vector<std::string>{});
    EXPECT_EQ(table.targets,
              (std::map<std::string, std::string>{{"wall1", "wall1"}, {"*water1", "*water1"}, {";odd", ";odd"}}));
}

TEST(ImageFileStems, ExtractionToolNames) {
    EXPECT_EQ(imageFileStems("wall1"), (std::vector<std::string>{"wall1", "wall1_fbr"}));
    EXPECT_EQ(imageFileStems("*lava1"), (std::vector<std::string>{"*lava1", "#lava1", "star_lava1", "*lava1_fbr",
                                                                  "#lava1_fbr", "star_lava1_fbr"}));
    EXPECT_EQ(imageFileStems("+0slime"),
              (std::vector<std::string>{"+0slime", "plus_0slime", "+0slime_fbr", "plus_0slime_fbr"}));
}

// Empty picture-data chunks carry nothing: a PNG with them, first or among
// the others, gives the same pixels as without them (the decoder would copy
// an empty one through a buffer it has not made: the sanitizers stop there).
TEST(ImageDecode, EmptyPictureDataChunksChangeNothing) {
    Image image{3, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 100, 50}, {1, 2, 3}}};
    const std::string png = pngBytes(image);
    const std::string empty("\0\0\0\0IDAT\0\0\0\0", 12);
    const std::size_t afterHeader = 8 + 25;         // the signature, then the 13-byte header chunk
    const std::size_t beforeEnd = png.size() - 12;  // the end chunk is empty
    const ImageRead plain = decodeImage(png);
    ASSERT_TRUE(plain.image) << plain.problem;
    for (const std::string& bytes : {png.substr(0, afterHeader) + empty + png.substr(afterHeader),
                                     png.substr(0, beforeEnd) + empty + png.substr(beforeEnd),
                                     png.substr(0, afterHeader) + empty + empty + png.substr(afterHeader)}) {
        const ImageRead read = decodeImage(bytes);
        ASSERT_TRUE(read.image) << read.problem;
        EXPECT_EQ(read.image->width, 3);
        EXPECT_EQ(read.image->height, 2);
        EXPECT_EQ(read.image->rgba, plain.image->rgba);
    }
}
}  // namespace
}  // namespace tamro::test
