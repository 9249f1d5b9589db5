// tamro-wad's real textures: 100 textures of 256 by 256 from PNG images in a
// folder, read, decoded, matched to the palette and mipped, as a level with
// 100 names asks for them, into a palette of 256 distinct colours in rows of
// shades as games have them. Three kinds of picture: photographic (light and
// shade over several scales, a colour cast, film grain: tens of thousands of
// colours each), painted (smooth shading with a little grain) and noise,
// where hardly a colour repeats.
//
// Each line's label holds the count of distinct colours and a checksum of
// the wad's bytes, so that a faster build is seen to write the same wad;
// the library prints the load average above the lines. Measured on one core
// (taskset -c 3), ten interleaved rounds at a load average of 2.1 to 2.3 on
// 15 cores: 0.58 s of CPU for the photographs, 0.55 s painted and 0.52 s
// noise (medians; at most 0.69 s), against 1.03, 0.89 and 0.94 s before the
// matcher's second pass, the same checksums (docs/DEVELOPING.md). The
// machine's moments differ by a fifth: compare builds only in the same
// rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/texture_fixtures.h"
#include "wad/texture_sources.h"
#include "wad/wad_file.h"

namespace {

namespace fs = std::filesystem;
using namespace tamro;

constexpr int Textures = 100;
constexpr int Side = 256;

enum class Kind { Photo, Painted, Noise };

// A smooth field in 0..255: values at the corners of a grid of `cell`
// pixels, from a hash, blended by the distance (integers throughout).
int valueNoise(std::uint32_t seed, int x, int y, int cell) {
    const auto at = [&](int gx, int gy) {
        std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(gx) * 0x85EBCA6Bu ^
                          static_cast<std::uint32_t>(gy) * 0xC2B2AE35u;
        h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
        return static_cast<int>(h >> 24);
    };
    const int gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
    const int top = at(gx, gy) * (cell - fx) + at(gx + 1, gy) * fx;
    const int bottom = at(gx, gy + 1) * (cell - fx) + at(gx + 1, gy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

test::Colour photo(int t, int x, int y, test::Noise& noise) {
    const auto seed = static_cast<std::uint32_t>(t * 3);
    // Light: broad shapes, then finer detail, then a gradient across.
    const int light = (valueNoise(seed, x, y, 64) * 5 + valueNoise(seed + 1, x, y, 16) * 2 +
                       valueNoise(seed + 2, x, y, 4) + (x + y) * 255 / 510 * 2) /
                      10;
    // Colour: a cast of the texture's own, drifting slowly over it.
    const int hueR = valueNoise(seed + 7, x, y, 128) - 128, hueB = valueNoise(seed + 8, x, y, 96) - 128;
    const auto channel = [&](int value) {
        const int grain = noise.next() % 13 - 6;
        return static_cast<std::uint8_t>(std::clamp(value + grain, 0, 255));
    };
    const int cast = t * 37 % 64 - 32;
    return {channel(light + hueR / 3 + cast), channel(light), channel(light + hueB / 3 - cast)};
}

test::Colour pixel(Kind kind, int t, int x, int y, test::Noise& noise) {
    if (kind == Kind::Noise) return {noise.next(), noise.next(), noise.next()};
    if (kind == Kind::Photo) return photo(t, x, y, noise);
    const int grain = noise.next() % 9 - 4;
    const auto channel = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + grain, 0, 255)); };
    return {channel((x + t * 7) % 256 / 2 + 40), channel((y * 3 + t) % 256 / 3 + 60), channel((x + y) % 128 + 20)};
}

// Sixteen rows of sixteen shades, dark to light, each row a hue of its own;
// no two colours the same.
test::TestPalette rowsOfShades() {
    test::TestPalette palette{};
    test::Noise noise(1);
    for (std::size_t row = 0; row < 16; ++row) {
        const int hue[3] = {noise.next(), noise.next(), noise.next()};
        for (std::size_t shade = 0; shade < 16; ++shade) {
            std::uint8_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>((hue[k] + 64) * static_cast<int>(shade + 1) / 20);
            test::Colour colour{c[0], c[1], c[2]};
            while (std::find(palette.begin(), palette.begin() + static_cast<long>(row * 16 + shade), colour) !=
                   palette.begin() + static_cast<long>(row * 16 + shade)) {
                colour.b = static_cast<std::uint8_t>(colour.b + 1);
            }
            palette[row * 16 + shade] = colour;
        }
    }
    return palette;
}

struct Folder {
    fs::path root;
    std::vector<TextureUse> uses;
    std::size_t colours = 0;  // distinct colours over all the pictures

    explicit Folder(Kind kind)
        : root(fs::temp_directory_path() / ("tamro-wad-bench-" + std::to_string(static_cast<int>(kind)))) {
        fs::remove_all(root);
        fs::create_directories(root / "img");
        std::ofstream(root / "palette.lmp", std::ios::binary) << test::paletteBytes(rowsOfShades());
        test::Noise noise(1);
        std::vector<std::uint32_t> seen;
        for (int t = 0; t < Textures; ++t) {
            test::Image image{Side, Side, {}};
            for (int i = 0; i < Side * Side; ++i) {
                image.pixels.push_back(pixel(kind, t, i % Side, i / Side, noise));
                const test::Colour& c = image.pixels.back();
                seen.push_back(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
            }
            const std::string name = "tex" + std::to_string(t);
            std::ofstream(root / "img" / (name + ".png"), std::ios::binary) << test::pngBytes(image);
            uses.push_back(TextureUse{name, 1, {}, {}});
        }
        std::sort(seen.begin(), seen.end());
        colours = static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
    ~Folder() { fs::remove_all(root); }
};

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

void hundredTextures(benchmark::State& state, const Folder& folder) {
    const TextureOptions options{{(folder.root / "img").string()}, {}, (folder.root / "palette.lmp").string()};
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        const TextureBuild build = buildTextures(folder.uses, options);
        if (build.fromSources != Textures) state.SkipWithError("a texture was not converted");
        const std::string bytes = wadBytes(build.textures);
        checksum = fnv1a(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    char label[96];
    std::snprintf(label, sizeof label, "%zu colours, wad %016llx", folder.colours,
                  static_cast<unsigned long long>(checksum));
    state.SetLabel(label);
}
void BM_HundredPhotoPngTextures(benchmark::State& state) {
    static const Folder folder(Kind::Photo);
    hundredTextures(state, folder);
}
void BM_HundredPaintedPngTextures(benchmark::State& state) {
    static const Folder folder(Kind::Painted);
    hundredTextures(state, folder);
}
void BM_HundredNoisePngTextures(benchmark::State& state) {
    static const Folder folder(Kind::Noise);
    hundredTextures(state, folder);
}
BENCHMARK(BM_HundredPhotoPngTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredPaintedPngTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredNoisePngTextures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
