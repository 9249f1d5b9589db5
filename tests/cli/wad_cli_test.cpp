// The tamro-wad program as a user runs it: in a temporary folder, its
// stdout bytes, exit status and the texture file it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/level_builder.h"
#include "support/program_cases.h"
#include "support/run_binary.h"
#include "support/wad_reader.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> wadNames(const fs::path& file) {
    std::vector<std::string> names;
    for (const ReadTexture& texture : readWad(readFile(file))) names.push_back(texture.name);
    return names;
}

const std::string ExampleLines =
    "floor1: 1 brush\r\nceil1: 1 brush\r\nwall1: 4 brushes\r\nmetal2: 2 brushes\r\nstone3: 1 brush\r\n"
    "door1: 1 brush\r\nskip: no brush; map compilers ask for it\r\n";
const std::vector<std::string> ExampleNames{"floor1", "ceil1", "wall1", "metal2", "stone3", "door1", "skip"};

// The folder afterwards holds `file`, a wad of these textures in order.
FolderStep wadHolds(const std::string& file, const std::vector<std::string>& names) {
    return [=](const fs::path& dir) { EXPECT_EQ(wadNames(dir / file), names); };
}

// The wad is named after the map tamro writes for the same arguments.
TEST(WadProgram, NamedAfterTheMap) {
    const FolderStep level = [](const fs::path& dir) {
        example()(dir);
        fs::create_directory(dir / "maps");
        fs::create_directory(dir / "maps.old");
    };
    std::vector<ProgramCase> cases;
    for (const auto& [args, wad] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"e1m1"}, "e1m1.wad"},
             {{"e1m1.k_b"}, "e1m1.wad"},
             {{"e1m1", "hall"}, "hall.wad"},
             {{"e1m1", "hall.map"}, "hall.wad"},
             {{"e1m1", "maps/hall.v2.map"}, "maps/hall.v2.wad"},
             {{"./e1m1", "maps.old/hall"}, "maps.old/hall.wad"},
         }) {
        cases.push_back({wad, level, args, ExampleLines + wad + ": 7 textures\r\n", 0,
                         std::vector<std::string>{"e1m1.k_b", "e1m1.k_e", wad}, wadHolds(wad, ExampleNames)});
    }
    runProgramCases(TAMRO_WAD_BINARY, cases);
}

TEST(WadProgram, LinesStatusAndFiles) {
    const std::vector<std::string> level{"e1m1.k_b", "e1m1.k_e"};
    runProgramCases(
        TAMRO_WAD_BINARY,
        {
            {"names left out",
             [](const fs::path& dir) {
                 writeLevel(dir / "e1m1",
                            {box({}, {8, 8, 8}, 0, "wall1"), box({}, {8, 8, 8}, 0, "wo od"),
                             box({}, {8, 8, 8}, 0, "SKY2"), box({}, {8, 8, 8}, 0, "+0lava"),
                             box({}, {8, 8, 8}, 0, "WALL1"), box({}, {8, 8, 8}, 3, "lost"), box({}, {8, 8, 8}, 0, "")},
                            {entity({R"("classname" "worldspawn")"})});
             },
             {"e1m1"},
             "wall1: 2 brushes\r\n"
             "wo od: 1 brush, left out: texture name holds byte 0x20 (a space): a map compiler splits the name there"
             " and stops at this brush's face lines, and the editor does not open the map\r\n"
             "SKY2: 1 brush, a sky of 256 x 128\r\n"
             "+0lava: 1 brush, and the frame +1lava\r\n"
             "(no name): 1 brush, left out: empty texture name: a map compiler stops at this brush's face lines, and "
             "the editor does not open the map\r\n"
             "skip: no brush; map compilers ask for it\r\n"
             "e1m1.wad: 5 textures, 2 names left out\r\n",
             1,
             std::vector<std::string>{"e1m1.k_b", "e1m1.k_e", "e1m1.wad"},
             wadHolds("e1m1.wad", {"wall1", "sky2", "+0lava", "+1lava", "skip"})},
    // A link named as the wad leads to the level: refused before
    // anything is written (symbolic links are POSIX's).
#ifndef _WIN32
            {"the wad would take the level's place",
             [](const fs::path& dir) {
                 example()(dir);
                 fs::create_symlink("e1m1.k_b", dir / "e1m1.wad");
             },
             {"e1m1"},
             ExampleLines + "e1m1.wad: access denied, or it would take the place of a level file\r\n"
                            "Runtime error 005 at 0004:0010.\r\n",
             5,
             std::vector<std::string>{"e1m1.k_b", "e1m1.k_e", "e1m1.wad"}},
#endif
            {"no folder for the wad",
             example(),
             {"e1m1", "nodir/e1m1"},
             ExampleLines +
                 "nodir/e1m1.wad: a folder on its path does not exist\r\nRuntime error 003 at 0004:0010.\r\n",
             3,
             level},
            {"no level",
             nullptr,
             {"e1m1"},
             "e1m1.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n",
             2,
             std::vector<std::string>{}},
            {"no name",
             nullptr,
             {},
             "usage: tamro-wad NAME [OUT]\r\n(tamro-wad --help tells more)\r\n",
             0,
             std::vector<std::string>{}},
            {"the version", nullptr, {"--version"}, "tamro-wad " TAMRO_VERSION "\r\n", 0, std::vector<std::string>{}},
        });
}

}  // namespace
}  // namespace tamro::test
