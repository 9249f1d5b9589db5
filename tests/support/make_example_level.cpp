// Writes the example level to DIR/e1m1.k_b and DIR/e1m1.k_e.
#include <filesystem>
#include <iostream>

#include "support/level_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_example_level DIR\n";
        return 2;
    }
    const tamro::test::ExampleLevel level = tamro::test::exampleLevel();
    // The base carries no suffix because writeLevel adds both. DIR must already exist, since
    // opening a file for writing creates no directory.
    tamro::test::writeLevel(std::filesystem::path(argv[1]) / "e1m1", level.brushes, level.entities);
    return 0;
}
