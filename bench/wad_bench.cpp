// tamro-wad's real textures: 100 textures of 256 by 256 from PNG images in a
// folder, read, decoded, matched to the palette and mipped, as a level with
// 100 names asks for them. Two kinds of picture: painted (smooth shading with
// a little grain, some thousands of colours each, as textures have) and
// noise, where hardly a colour repeats and the matcher's memo helps least.
#include <benchmark/benchmark.h>

#include <algorithm>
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

enum class Kind { Painted, Noise };

test::Colour pixel(Kind kind, int t, int x, int y, test::Noise& noise) {
    if (kind == Kind::Noise) return {noise.next(), noise.next(), noise.next()};
    const int grain = noise.next() % 9 - 4;
    const auto channel = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + grain, 0, 255)); };
    return {channel((x + t * 7) % 256 / 2 + 40), channel((y * 3 + t) % 256 / 3 + 60), channel((x + y) % 128 + 20)};
}

struct Folder {
    fs::path root;
    std::vector<TextureUse> uses;

    explicit Folder(Kind kind)
        : root(fs::temp_directory_path() /
               (kind == Kind::Noise ? "tamro-wad-bench-noise" : "tamro-wad-bench-painted")) {
        fs::remove_all(root);
        fs::create_directories(root / "img");
        test::TestPalette palette{};
        test::Noise noise(1);
        for (test::Colour& c : palette) c = {noise.next(), noise.next(), noise.next()};
        std::ofstream(root / "palette.lmp", std::ios::binary) << test::paletteBytes(palette);
        for (int t = 0; t < Textures; ++t) {
            test::Image image{Side, Side, {}};
            for (int i = 0; i < Side * Side; ++i) image.pixels.push_back(pixel(kind, t, i % Side, i / Side, noise));
            const std::string name = "tex" + std::to_string(t);
            std::ofstream(root / "img" / (name + ".png"), std::ios::binary) << test::pngBytes(image);
            uses.push_back(TextureUse{name, 1, {}, {}});
        }
    }
    ~Folder() { fs::remove_all(root); }
};

void hundredTextures(benchmark::State& state, const Folder& folder) {
    const TextureOptions options{{(folder.root / "img").string()}, {}, (folder.root / "palette.lmp").string()};
    for (auto _ : state) {
        const TextureBuild build = buildTextures(folder.uses, options);
        if (build.fromSources != Textures) state.SkipWithError("a texture was not converted");
        benchmark::DoNotOptimize(wadBytes(build.textures));
    }
}
void BM_HundredPaintedPngTextures(benchmark::State& state) {
    static const Folder folder(Kind::Painted);
    hundredTextures(state, folder);
}
void BM_HundredNoisePngTextures(benchmark::State& state) {
    static const Folder folder(Kind::Noise);
    hundredTextures(state, folder);
}
BENCHMARK(BM_HundredPaintedPngTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredNoisePngTextures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
