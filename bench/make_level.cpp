// make_level KIND BRUSHES ENTITIES BASE [SEED]: writes BASE.k_b and BASE.k_e,
// a timing level with angles of KIND (zero, distinct, mixed, wild or
// repeated), drawn from SEED (default 1).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "bench/bench_levels.h"

int main(int argc, char** argv) {
    tamro::bench::AngleKind kind{};
    if ((argc != 5 && argc != 6) || !tamro::bench::parseAngleKind(argv[1], kind)) {
        std::cerr << "usage: make_level zero|distinct|mixed|wild|repeated BRUSHES ENTITIES BASE [SEED]\n";
        return 2;
    }
    try {
        const auto brushes = static_cast<std::int32_t>(std::stol(argv[2]));
        const auto entities = static_cast<std::int32_t>(std::stol(argv[3]));
        const std::uint64_t seed = argc == 6 ? std::stoull(argv[5]) : 1;
        tamro::bench::writeLevelFiles(tamro::bench::makeLevel(brushes, entities, kind, seed), argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "make_level: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
