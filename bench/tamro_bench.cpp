// Timings of the converter's costly steps: corners, sine and cosine with and
// without the cache, the map writer, and a large level end to end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_levels.h"
#include "geometry/box_corner.h"
#include "geometry/trig.h"
#include "geometry/trig_cache.h"
#include "level/loader.h"
#include "mapout/map_writer.h"

namespace {

using tamro::bench::AngleKind;

constexpr std::int32_t FullBrushes = 651;
constexpr std::int32_t FullEntities = 101;
constexpr std::int32_t LargeBrushes = 200000;

const char* kindName(AngleKind kind) {
    switch (kind) {
        case AngleKind::Zero: return "zero";
        case AngleKind::Distinct: return "distinct";
        case AngleKind::Mixed: return "mixed";
        case AngleKind::Wild: return "wild";
        case AngleKind::Repeated: return "repeated";
    }
    return "?";
}

const tamro::LevelData& fullLevel(AngleKind kind) {
    static const tamro::LevelData zero = tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Zero);
    static const tamro::LevelData distinct =
        tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Distinct);
    static const tamro::LevelData mixed = tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Mixed);
    static const tamro::LevelData repeated =
        tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Repeated);
    switch (kind) {
        case AngleKind::Zero: return zero;
        case AngleKind::Distinct: return distinct;
        case AngleKind::Repeated: return repeated;
        default: return mixed;
    }
}

std::vector<tamro::BrushRecord> decodedBrushes(const tamro::LevelData& level) {
    std::vector<tamro::BrushRecord> brushes;
    for (const tamro::BrushSlot& slot : level.brushTable) brushes.push_back(tamro::decodeBrush(slot));
    return brushes;
}

// The radian values of every angle of the level, repeats and zeros included.
std::vector<tamro::Real6> radianValues(const tamro::LevelData& level) {
    std::vector<tamro::Real6> values;
    for (const tamro::BrushRecord& brush : decodedBrushes(level)) {
        for (const tamro::Real6* angle : {&brush.angleX, &brush.angleY, &brush.angleZ}) {
            values.push_back(tamro::degToRad(*angle));
        }
    }
    return values;
}

// A private directory for the files the benchmarks write, removed at exit.
class ScratchDirectory {
public:
    ScratchDirectory()
        : path_(std::filesystem::temp_directory_path() /
                ("tamro_bench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

const ScratchDirectory& scratch() {
    static const ScratchDirectory directory;
    return directory;
}

// All eight corners of every brush, with a cache that starts empty each
// pass (as in a run) or one kept warm (the arithmetic alone).
void brushCornersLevel(benchmark::State& state, AngleKind kind, bool warmCache) {
    const std::vector<tamro::BrushRecord> brushes = decodedBrushes(fullLevel(kind));
    tamro::TrigCache warm;
    for (auto _ : state) {
        tamro::TrigCache cold;
        tamro::TrigCache& cache = warmCache ? warm : cold;
        for (const tamro::BrushRecord& brush : brushes) {
            benchmark::DoNotOptimize(tamro::brushCorners(brush, cache));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(brushes.size()));
    state.SetLabel(kindName(kind));
}

// Every coordinate of every corner, one boxCorner call each (54 per written
// face set, here 24 per brush: each corner once per axis).
void boxCornerLevel(benchmark::State& state, AngleKind kind) {
    const tamro::LevelData& level = fullLevel(kind);
    for (auto _ : state) {
        for (std::int32_t b = 0; b < level.brushCount; ++b) {
            for (std::int32_t corner = 1; corner <= 8; ++corner) {
                for (std::int32_t axis = 1; axis <= 3; ++axis) {
                    benchmark::DoNotOptimize(tamro::boxCorner(level, b, corner, axis));
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * level.brushCount * 24);
    state.SetLabel(kindName(kind));
}

// The sine and cosine of every angle of the level, computed afresh each time.
void sineCosineUncached(benchmark::State& state, AngleKind kind) {
    std::vector<tamro::Extended> radians;
    for (const tamro::Real6& r : radianValues(fullLevel(kind))) radians.push_back(tamro::real6ToExtended(r));
    for (auto _ : state) {
        for (const tamro::Extended& x : radians) benchmark::DoNotOptimize(tamro::sineCosine(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(radians.size()));
    state.SetLabel(kindName(kind));
}

// The same through a cache that starts empty each pass, as in one run.
void sineCosineCached(benchmark::State& state, AngleKind kind) {
    const std::vector<tamro::Real6> radians = radianValues(fullLevel(kind));
    std::uint64_t computed = 0;
    for (auto _ : state) {
        tamro::TrigCache cache;
        for (const tamro::Real6& r : radians) benchmark::DoNotOptimize(cache.lookup(r));
        computed = cache.computed();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(radians.size()));
    state.counters["computed"] = static_cast<double>(computed);
    state.SetLabel(kindName(kind));
}

void writeMapFull(benchmark::State& state, AngleKind kind) {
    const tamro::LevelData& level = fullLevel(kind);
    const std::string out = scratch().file(std::string("full_") + kindName(kind) + ".map");
    for (auto _ : state) tamro::writeMap(level, out);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(out)));
    state.SetLabel(kindName(kind));
}

// Load and write a level of 2 x 10^5 brushes from and to files.
void largeLevelEndToEnd(benchmark::State& state, AngleKind kind) {
    const std::string base = scratch().file(std::string("large_") + kindName(kind));
    tamro::bench::writeLevelFiles(tamro::bench::makeLevel(LargeBrushes, FullEntities, kind), base);
    const std::string out = base + ".map";
    for (auto _ : state) tamro::writeMap(tamro::loadLevel(base), out);
    state.SetItemsProcessed(state.iterations() * LargeBrushes);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(out)));
    state.SetLabel(kindName(kind));
}

void registerAll() {
    // The arithmetic of the rotations alone: three angles, cached after the first brush.
    benchmark::RegisterBenchmark("brushCorners/warmCache/repeated", brushCornersLevel, AngleKind::Repeated, true)
        ->Unit(benchmark::kMicrosecond);
    for (AngleKind kind : {AngleKind::Zero, AngleKind::Mixed, AngleKind::Distinct}) {
        const std::string k = kindName(kind);
        benchmark::RegisterBenchmark(("brushCorners/coldCache/" + k).c_str(), brushCornersLevel, kind, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("brushCorners/warmCache/" + k).c_str(), brushCornersLevel, kind, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("boxCorner/" + k).c_str(), boxCornerLevel, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sineCosine/uncached/" + k).c_str(), sineCosineUncached, kind)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("sineCosine/cached/" + k).c_str(), sineCosineCached, kind)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("writeMap/full/" + k).c_str(), writeMapFull, kind)
            ->Unit(benchmark::kMicrosecond);
    }
    for (AngleKind kind : {AngleKind::Zero, AngleKind::Mixed}) {
        benchmark::RegisterBenchmark((std::string("endToEnd/200000/") + kindName(kind)).c_str(),
                                     largeLevelEndToEnd, kind)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
