// The tamro-wad program as a user runs it: in a temporary folder, its
// stdout bytes, exit status and the texture file it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/level_builder.h"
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

// The wad is named after the map tamro writes for the same arguments.
TEST(WadProgram, NamedAfterTheMap) {
    struct Case {
        std::vector<std::string> args;
        const char* wad;
    } const cases[] = {
        {{"e1m1"}, "e1m1.wad"},
        {{"e1m1.k_b"}, "e1m1.wad"},
        {{"e1m1", "hall"}, "hall.wad"},
        {{"e1m1", "hall.map"}, "hall.wad"},
        {{"e1m1", "maps/hall.v2.map"}, "maps/hall.v2.wad"},
        {{"./e1m1", "maps.old/hall"}, "maps.old/hall.wad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wad);
        TempDir dir;
        copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e");
        fs::create_directory(dir / "maps");
        fs::create_directory(dir / "maps.old");
        const RunResult run = runBuilt(TAMRO_WAD_BINARY, dir.path(), c.args);
        EXPECT_EQ(printable(run.out, true), printable(ExampleLines + c.wad + ": 7 textures\r\n", true));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(wadNames(dir / c.wad), ExampleNames);
    }
}

TEST(WadProgram, LinesStatusAndFiles) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::vector<std::string> args;
        std::string out;
        int status;
        std::vector<std::string> names;  // in e1m1.wad; empty: no such file
    };
    const auto example = [](const fs::path& dir) { copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e"); };
    const std::vector<Case> cases{
        {"names left out",
         [](const fs::path& dir) {
             writeLevel(dir / "e1m1",
                        {box({}, {8, 8, 8}, 0, "wall1"), box({}, {8, 8, 8}, 0, "wo od"), box({}, {8, 8, 8}, 0, "SKY2"),
                         box({}, {8, 8, 8}, 0, "+0lava"), box({}, {8, 8, 8}, 0, "WALL1"), box({}, {8, 8, 8}, 3, "lost"),
                         box({}, {8, 8, 8}, 0, "")},
                        {entity({R"("classname" "worldspawn")"})});
         },
         {"e1m1"},
         "wall1: 2 brushes\r\n"
         "wo od: 1 brush, left out: texture name holds byte 0x20 (a space): a map compiler splits the name there"
         " and stops at this brush's face lines\r\n"
         "SKY2: 1 brush, a sky of 256 x 128\r\n"
         "+0lava: 1 brush, and the frame +1lava\r\n"
         "(no name): 1 brush, left out: empty texture name: a map compiler stops at this brush's face lines\r\n"
         "skip: no brush; map compilers ask for it\r\n"
         "e1m1.wad: 5 textures, 2 names left out\r\n",
         1,
         {"wall1", "sky2", "+0lava", "+1lava", "skip"}},
    // A link named as the wad leads to the level: refused before
    // anything is written (symbolic links are POSIX's).
#ifndef _WIN32
        {"the wad would take the level's place",
         [](const fs::path& dir) {
             copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e");
             fs::create_symlink("e1m1.k_b", dir / "e1m1.wad");
         },
         {"e1m1"},
         ExampleLines + "e1m1.wad: access denied, or it would take the place of a level file\r\n"
                        "Runtime error 005 at 0004:0010.\r\n",
         5,
         {}},
#endif
        {"no folder for the wad",
         example,
         {"e1m1", "nodir/e1m1"},
         ExampleLines + "nodir/e1m1.wad: a folder on its path does not exist\r\nRuntime error 003 at 0004:0010.\r\n",
         3,
         {}},
        {"no level",
         [](const fs::path&) {},
         {"e1m1"},
         "e1m1.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n",
         2,
         {}},
        {"no name",
         [](const fs::path&) {},
         {},
         "usage: tamro-wad NAME [OUT]\r\n(tamro-wad --help tells more)\r\n",
         0,
         {}},
        {"the version", [](const fs::path&) {}, {"--version"}, "tamro-wad " TAMRO_VERSION "\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.setUp(dir.path());
        const std::string brushes = fs::exists(dir / "e1m1.k_b") ? readFile(dir / "e1m1.k_b") : std::string();
        const RunResult run = runBuilt(TAMRO_WAD_BINARY, dir.path(), c.args);
        EXPECT_EQ(printable(run.out, true), printable(c.out, true));
        EXPECT_EQ(run.status, c.status);
        if (!c.names.empty()) {
            EXPECT_EQ(wadNames(dir / "e1m1.wad"), c.names);
        }
        if (!brushes.empty()) {
            EXPECT_EQ(readFile(dir / "e1m1.k_b"), brushes);
        }
    }
}

}  // namespace
}  // namespace tamro::test
