// Timings of the converter's costly steps: corners, one rotation, sine and
// cosine (the quick attempt and MPFR apart), the map writer, and a large
// level end to end.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_levels.h"
#include "geometry/box_corner.h"
#include "level/loader.h"
#include "mapout/map_writer.h"
#include "numeric/sine_cosine.h"
#include "numeric/sine_cosine_quick.h"

namespace {

using tamro::bench::AngleKind;

// With these sizes makeLevel gives 217 of the 651 brushes to the 100 entities after the world, two
// or three each.
constexpr std::int32_t FullBrushes = 651;
constexpr std::int32_t FullEntities = 101;
// The figure is also spelled out in the endToEnd benchmark names in registerAll; change both
// together.
constexpr std::int32_t LargeBrushes = 200000;

// The result goes into benchmark names, labels and the names of scratch files, so changing a word
// here also breaks filters and comparisons that rely on it.
const char* kindName(AngleKind kind) {
    switch (kind) {
        case AngleKind::Zero:
            return "zero";
        case AngleKind::Distinct:
            return "distinct";
        case AngleKind::Mixed:
            return "mixed";
        case AngleKind::Wild:
            return "wild";
        case AngleKind::Repeated:
            return "repeated";
    }
    return "?";
}

// The first call builds all three levels, whichever kind it asks for, and later calls return the
// same objects. The benchmarks call this before their timed loops, so the building is not
// measured. Kinds other than Zero and Distinct get the mixed level, so registering another kind
// first needs a level and a case of its own here.
const tamro::LevelData& fullLevel(AngleKind kind) {
    static const tamro::LevelData zero = tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Zero);
    static const tamro::LevelData distinct = tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Distinct);
    static const tamro::LevelData mixed = tamro::bench::makeLevel(FullBrushes, FullEntities, AngleKind::Mixed);
    switch (kind) {
        case AngleKind::Zero:
            return zero;
        case AngleKind::Distinct:
            return distinct;
        default:
            return mixed;
    }
}

// The radian values of every angle of the level, repeats and zeros included.
std::vector<tamro::Real6> radianValues(const tamro::LevelData& level) {
    // Three values per brush in the order X, Y, Z, so 651 * 3 = 1953 for a full level.
    std::vector<tamro::Real6> values;
    for (const tamro::BrushRecord& brush : level.brushTable) {
        for (const tamro::Real6* angle : {&brush.angleX, &brush.angleY, &brush.angleZ}) {
            values.push_back(tamro::degToRad(*angle));
        }
    }
    return values;
}

// A private directory for the files the benchmarks write, removed at exit.
class ScratchDirectory {
public:
    // The process id keeps benchmark runs going on at the same time out of each other's files.
    ScratchDirectory() : path_(std::filesystem::temp_directory_path() / ("tamro_bench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        // The overload taking an error code reports a failed removal without throwing, which a
        // destructor must not do; the files then simply stay behind.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Created on the first call, so a run whose filter leaves out the benchmarks that write files
// makes no directory. The static object is destroyed after main returns, when the files are no
// longer needed.
const ScratchDirectory& scratch() {
    static const ScratchDirectory directory;
    return directory;
}

// All eight corners of every brush, as writeMap computes them.
void boxCornersLevel(benchmark::State& state, AngleKind kind) {
    const tamro::LevelData& level = fullLevel(kind);
    for (auto _ : state) {
        // DoNotOptimize makes the compiler treat the result as used; without it the whole
        // computation could be dropped.
        for (const tamro::BrushRecord& brush : level.brushTable) benchmark::DoNotOptimize(tamro::boxCorners(brush));
    }
    // An item here is a whole brush, while boxCornerLevel counts single coordinates, so one item
    // here compares with 24 there.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(level.brushCount()));
    state.SetLabel(kindName(kind));
}

// Every coordinate of every corner, one boxCorner call each (24 per brush:
// each corner once per axis).
void boxCornerLevel(benchmark::State& state, AngleKind kind) {
    const tamro::LevelData& level = fullLevel(kind);
    const auto brushes = static_cast<std::int32_t>(level.brushCount());
    for (auto _ : state) {
        for (std::int32_t b = 0; b < brushes; ++b) {
            // Corners and axes are counted from 1, brushes from 0.
            for (std::int32_t corner = 1; corner <= 8; ++corner) {
                for (std::int32_t axis = 1; axis <= 3; ++axis) {
                    benchmark::DoNotOptimize(tamro::boxCorner(level, b, corner, axis));
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * brushes * 24);
    state.SetLabel(kindName(kind));
}

// Angles are converted to Extended ahead of the timing, so the sine benchmarks measure neither the
// degree conversion nor the widening.
std::vector<tamro::Extended> levelRadians(AngleKind kind) {
    std::vector<tamro::Extended> radians;
    for (const tamro::Real6& r : radianValues(fullLevel(kind))) radians.push_back(tamro::real6ToExtended(r));
    return radians;
}

// Selects which of the three sine and cosine functions sineCosineLevel times; the names from
// pathName become the first part of the benchmark names.
enum class Path { Both, Quick, Mpfr };

const char* pathName(Path path) {
    switch (path) {
        case Path::Both:
            return "sineCosine";
        case Path::Quick:
            return "sineCosineQuick";
        case Path::Mpfr:
            return "sineCosineMpfr";
    }
    return "?";
}

// The sine and cosine of every angle of the level: as the converter gets
// them, the quick attempt alone (with how many it decides), MPFR alone.
void sineCosineLevel(benchmark::State& state, AngleKind kind, Path path) {
    const std::vector<tamro::Extended> radians = levelRadians(kind);
    std::int64_t decided = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter ends as the number for one pass over the angles and
        // not a sum over all iterations. For a full level, 1953 would mean that the quick attempt
        // decided every angle.
        decided = 0;
        for (const tamro::Extended& x : radians) {
            if (path == Path::Both) {
                benchmark::DoNotOptimize(tamro::sineCosine(x));
            } else if (path == Path::Mpfr) {
                benchmark::DoNotOptimize(tamro::sineCosineMpfr(x));
            } else {
                tamro::SineCosine result;
                decided += tamro::sineCosineQuick(x, result) ? 1 : 0;
                // The result is kept alive even when the attempt returns false, so undecided
                // angles cost their full time too.
                benchmark::DoNotOptimize(result);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(radians.size()));
    if (path == Path::Quick) state.counters["decided"] = static_cast<double>(decided);
    state.SetLabel(kindName(kind));
}

// One rotation of every corner's pair of a level by each of its turns: the
// arithmetic that remains once the sines and cosines are known.
void rotatePairLevel(benchmark::State& state, AngleKind kind) {
    // One pair per brush is timed: the half-extents X and Y, turned by angleZ, 651 rotations a
    // pass. The turns are worked out before the loop, which keeps sine and cosine out of the
    // measurement.
    const tamro::LevelData& level = fullLevel(kind);
    std::vector<tamro::SineCosine> turns;
    std::vector<std::pair<std::int16_t, std::int16_t>> pairs;
    for (const tamro::BrushRecord& brush : level.brushTable) {
        turns.push_back(tamro::turnOf(brush.angleZ));
        pairs.emplace_back(brush.halfExtentX, brush.halfExtentY);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < turns.size(); ++i) {
            // Fresh copies leave the stored pairs alone, so every pass rotates the same numbers.
            std::int16_t a = pairs[i].first, b = pairs[i].second;
            tamro::rotatePair(a, b, turns[i]);
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(turns.size()));
    state.SetLabel(kindName(kind));
}

void writeMapFull(benchmark::State& state, AngleKind kind) {
    const tamro::LevelData& level = fullLevel(kind);
    const std::string out = scratch().file(std::string("full_") + kindName(kind) + ".map");
    // Each iteration writes the same path again, so the time includes the file system's share and
    // the disk holds only one map per kind.
    for (auto _ : state) tamro::writeMap(level, out);
    // The size is read after the loop, once the file exists; every iteration writes the same
    // level, so one size times the iterations gives the total.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(out)));
    state.SetLabel(kindName(kind));
}

// Load and write a level of 2 x 10^5 brushes from and to files.
void largeLevelEndToEnd(benchmark::State& state, AngleKind kind) {
    const std::string base = scratch().file(std::string("large_") + kindName(kind));
    // The input files are made before the timed loop. The library may call this function more than
    // once while it settles on an iteration count, and each call makes them anew.
    tamro::bench::writeLevelFiles(tamro::bench::makeLevel(LargeBrushes, FullEntities, kind), base);
    const std::string out = base + ".map";
    // The loaded level is a temporary, so releasing its memory is timed along with loading and
    // writing.
    for (auto _ : state) tamro::writeMap(tamro::loadLevel(base), out);
    state.SetItemsProcessed(state.iterations() * LargeBrushes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(out)));
    state.SetLabel(kindName(kind));
}

// Registers seven benchmarks for each of three kinds and two end-to-end ones, 23 in all. Names
// take the form step/kind, such as sineCosineQuick/mixed, which lets a filter pick one step or one
// kind.
void registerAll() {
    for (AngleKind kind : {AngleKind::Zero, AngleKind::Mixed, AngleKind::Distinct}) {
        const std::string k = kindName(kind);
        benchmark::RegisterBenchmark(("boxCorners/" + k).c_str(), boxCornersLevel, kind)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("boxCorner/" + k).c_str(), boxCornerLevel, kind)->Unit(benchmark::kMillisecond);
        for (Path path : {Path::Both, Path::Quick, Path::Mpfr}) {
            benchmark::RegisterBenchmark((std::string(pathName(path)) + "/" + k).c_str(), sineCosineLevel, kind, path)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("rotatePair/" + k).c_str(), rotatePairLevel, kind)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("writeMap/full/" + k).c_str(), writeMapFull, kind)->Unit(benchmark::kMicrosecond);
    }
    // The distinct kind is left out here, so the large level is timed only with zero and mixed
    // angles.
    for (AngleKind kind : {AngleKind::Zero, AngleKind::Mixed}) {
        benchmark::RegisterBenchmark((std::string("endToEnd/200000/") + kindName(kind)).c_str(), largeLevelEndToEnd,
                                     kind)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

// Initialize takes the library's own flags out of argv, so whatever is left counts as unrecognized
// and ends the run with 1. registerAll has to come before RunSpecifiedBenchmarks, which would
// otherwise find nothing to run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
