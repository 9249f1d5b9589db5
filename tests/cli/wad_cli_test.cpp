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
#include "support/texture_fixtures.h"
#include "support/wad_reader.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// Runs the built tamro-wad program in temporary folders and compares its exact output, its exit
// status and the wad read back from disk. The first two tests fill tables of cases, each with a
// setup step, arguments, output, status, files left and at times a check on the wad, and hand them
// to runProgramCases. The last test calls runBuilt itself, because its runs share one folder: the
// skeleton printed by the first becomes the name table read by the second. The constants describe
// the example level, and their order is the order of textures in the wad, which later checks by
// index rely on.
std::vector<std::string> wadNames(const fs::path& file) {
    std::vector<std::string> names;
    for (const ReadTexture& texture : readWad(readFile(file))) names.push_back(texture.name);
    return names;
}

// The closing count line is left out because it holds the wad's name, so each case adds its own.
// The skip line has no brush behind it but still stands for a texture: six names in use and skip
// make the 7 textures reported.
const std::string ExampleLines =
    "floor1: 1 brush\r\nceil1: 1 brush\r\nwall1: 4 brushes\r\nmetal2: 2 brushes\r\nstone3: 1 brush\r\n"
    "door1: 1 brush\r\nskip: no brush; map compilers ask for it\r\n";
const std::vector<std::string> ExampleNames{"floor1", "ceil1", "wall1", "metal2", "stone3", "door1", "skip"};

// The folder afterwards holds `file`, a wad of these textures in order.
FolderStep wadHolds(const std::string& file, const std::vector<std::string>& names) {
    // Captured by copy, since the step runs after this function has returned, when the arguments
    // it was given may be gone.
    return [=](const fs::path& dir) { EXPECT_EQ(wadNames(dir / file), names); };
}

// The wad is named after the map tamro writes for the same arguments.
TEST(WadProgram, NamedAfterTheMap) {
    // Both folders must exist beforehand, as the program does not create one for its wad: a
    // missing folder ends it with error 003.
    const FolderStep level = [](const fs::path& dir) {
        example()(dir);
        fs::create_directory(dir / "maps");
        fs::create_directory(dir / "maps.old");
    };
    std::vector<ProgramCase> cases;
    // A final .map gives way to .wad and earlier dots stay, so maps/hall.v2.map gives
    // maps/hall.v2.wad. In maps.old/hall the dot belongs to the folder, so .wad is simply added.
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
                 // Each box tries one naming rule. WALL1 is counted with wall1, making 2 brushes
                 // under the first spelling, and SKY2 is stored as sky2. The box given 3, in a
                 // level with one entity, shows up in neither the lines nor the wad. Two names are
                 // left out, hence status 1; wall1, sky2, +0lava, the added +1lava and skip make 5
                 // textures.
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
                 // The target is relative to the link's own folder, so it leads to this case's
                 // brush file. The link stays after the refusal, which is why e1m1.wad is among
                 // the files expected.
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
             "usage: tamro-wad NAME [OUT] [OPTION]...\r\n(tamro-wad --help tells more)\r\n",
             0,
             std::vector<std::string>{}},
            {"the version", nullptr, {"--version"}, "tamro-wad " TAMRO_VERSION "\r\n", 0, std::vector<std::string>{}},
        });
}

// The example with its real textures as a designer gives them: the table
// written by the skeleton and filled in, a folder of images, a WAD2; the
// program's lines, status and wad, and what it refuses.
TEST(WadProgram, RealTexturesFromSources) {
    // Red alone tells the entries apart, so a picture painted in a palette colour must come out as
    // one known index.
    TestPalette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
    std::vector<std::vector<std::uint8_t>> levels;
    // Four levels, each half the size of the one before: 16, 8, 4 and 2 pixels a side, so 256, 64,
    // 16 and 4 bytes.
    for (int k = 0; k < 4; ++k) levels.emplace_back(static_cast<std::size_t>((16 >> k) * (16 >> k)), 33);
    Image image{32, 16, std::vector<Colour>(32 * 16, Colour{100, 155, 7})};
    const auto setUp = [&](const fs::path& dir) {
        copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e");
        writeFile(dir / "palette.lmp", paletteBytes(palette));
        fs::create_directory(dir / "tex");
        // The capital W shows that a source file is matched to wall1 whatever its case.
        writeFile(dir / "tex" / "Wall1.png", pngBytes(image));
        writeFile(dir / "tex" / "metal2.tga", "not a picture");
        writeFile(dir / "tex" / "stone3.png", pngBytes(Image{40, 20, std::vector<Colour>(40 * 20, Colour{9, 246, 7})}));
        // The level uses no texture called ground1_6, so only the name table can bring this one
        // in.
        writeFile(dir / "id1.wad",
                  wadFileBytes("WAD2", {{"ground1_6", 0x44, miptexLump("ground1_6", 16, 16, levels)}}));
    };

    TempDir dir;
    setUp(dir.path());
    // With this option the table goes to stdout and no wad is written.
    const RunResult skeleton = runBuilt(TAMRO_WAD_BINARY, dir.path(), {"e1m1", "--names-skeleton"});
    EXPECT_EQ(skeleton.status, 0);
    EXPECT_NE(skeleton.out.find("wall1 wall1 // 4 brushes\r\n"), std::string::npos) << printable(skeleton.out, true);
    EXPECT_FALSE(fs::exists(dir / "e1m1.wad"));
    // The designer fills it in: floor1 is the wad's ground1_6.
    std::string table = skeleton.out;
    // 13 is the length of "floor1 floor1". The first name is the level's and stays; the second is
    // the one looked up in the sources. If the text were absent, replace would throw and the test
    // would fail.
    table.replace(table.find("floor1 floor1"), 13, "floor1 ground1_6");
    writeFile(dir / "e1m1.names", table);

    const RunResult run =
        runBuilt(TAMRO_WAD_BINARY, dir.path(),
                 {"e1m1", "--names", "e1m1.names", "--from", "tex", "--from", "id1.wad", "--palette", "palette.lmp"});
    EXPECT_EQ(printable(run.out, true),
              printable("floor1: 1 brush: ground1_6 in id1.wad 16x16 (table)\r\n"
                        "ceil1: 1 brush: placeholder (no source)\r\n"
                        "wall1: 4 brushes: tex/Wall1.png 32x16\r\n"
                        "metal2: 2 brushes: placeholder (tex/metal2.tga: not an image file this program reads (PNG, "
                        "TGA, BMP, PCX))\r\n"
                        "stone3: 1 brush: placeholder (tex/stone3.png: 40x20 is not a multiple of 16 each way, which "
                        "engines need; --scale makes it 48x16)\r\n"
                        "door1: 1 brush: placeholder (no source)\r\n"
                        "skip: no brush; map compilers ask for it: placeholder (no source)\r\n"
                        "e1m1.wad: 7 textures, 2 from sources\r\n",
                        true));
    EXPECT_EQ(run.status, 1);  // metal2's image is unusable
    const std::vector<ReadTexture> wad = readWad(readFile(dir / "e1m1.wad"));
    // Stops the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(wad.size(), 7u);
    EXPECT_EQ(wad[0].name, "floor1");
    // All four levels must arrive byte for byte as they were in the source wad.
    EXPECT_EQ(wad[0].levels, levels);
    // Index 2 is wall1. Its last level is 32 >> 3 by 16 >> 3, so 4 x 2 bytes.
    EXPECT_EQ(wad[2].width, 32u);
    // (100, 155, 7) is palette index 100 exactly.
    EXPECT_EQ(wad[2].levels[3], std::vector<std::uint8_t>(4 * 2, 100));

    // Asked to, it scales stone3's picture to the size engines take.
    const RunResult scaled =
        runBuilt(TAMRO_WAD_BINARY, dir.path(), {"e1m1", "--scale", "--from", "tex", "--palette", "palette.lmp"});
    // The leading line break ties the match to the start of a line. Sizes go to a multiple of 16:
    // 40 becomes 48 and 20 becomes 16.
    EXPECT_NE(scaled.out.find("\r\nstone3: 1 brush: tex/stone3.png 40x20 scaled to 48x16\r\n"), std::string::npos)
        << printable(scaled.out, true);
    EXPECT_EQ(scaled.status, 1);  // metal2's image is still unusable
    // Read afresh, because the scaled run has replaced the wad of the run before. Index 4 is
    // stone3's place in the example's order.
    const ReadTexture stone = readWad(readFile(dir / "e1m1.wad"))[4];
    EXPECT_EQ(stone.name, "stone3");
    EXPECT_EQ(stone.width, 48u);
    EXPECT_EQ(stone.levels[0], std::vector<std::uint8_t>(48 * 16, 9));  // (9, 246, 7) is index 9, scaled or not

    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Only the end of the output, from the error message on.
        std::string out;
        int status;
    };
    const Case refusals[] = {
        {"the wad over a source", {"e1m1", "--from", "id1.wad", "id1"}, "Runtime error 005 at 0004:0010.\r\n", 5},
        {"an unknown option",
         {"e1m1", "--form", "tex"},
         "tamro-wad: unknown option --form (tamro-wad --help tells more)\r\n",
         1},
        {"an option without its file",
         {"e1m1", "--palette"},
         "tamro-wad: --palette needs a file or folder after it (tamro-wad --help tells more)\r\n",
         1},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const std::string before = readFile(dir / "id1.wad");
        const RunResult refused = runBuilt(TAMRO_WAD_BINARY, dir.path(), c.args);
        // The refusal with status 5 may have other lines before its error line, so the comparison
        // starts at "Runtime"; the others start at the program's own name. If the marker is
        // missing, substr throws and the test fails.
        const std::string out = refused.out.substr(refused.out.find(c.status == 5 ? "Runtime" : "tamro-wad:"));
        EXPECT_EQ(printable(out, true), printable(c.out, true));
        EXPECT_EQ(refused.status, c.status);
        // A refusal must come before the source wad is opened for overwriting, or its textures
        // would be lost.
        EXPECT_EQ(readFile(dir / "id1.wad"), before);
    }
}

}  // namespace
}  // namespace tamro::test
