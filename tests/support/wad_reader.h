// A reader of WAD2 texture files, written from the format as compilers read
// it, apart from the writer: it checks every size and offset against the
// file and gives the textures back, or throws with what is wrong.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamro::test {

struct ReadTexture {
    std::string entryName;  // the directory's name, NULs cut
    std::string name;       // the texture's own name, NULs cut
    std::uint32_t width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> levels;  // four mip levels, full size first
};

struct BadWad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<ReadTexture> readWad(std::string_view bytes);

}  // namespace tamro::test
