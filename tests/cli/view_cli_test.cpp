// The tamro-view program as a user runs it: in a temporary folder, its
// stdout bytes, exit status and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/program_cases.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// Holds what follows the drawing's name in the output line. It is a plain pointer, so each use
// wraps the name in std::string first: two character pointers cannot be added.
const char* const ExampleSummary = ": 10 brushes, 4 entities, 0 findings\r\n";

// Each row gives a name, a setup step, the arguments, the expected stdout, the exit status and the
// files present afterwards. That last list includes the inputs as well as the outputs, but not
// bare folders, and a row with a null setup starts from nothing.
TEST(ViewProgram, LinesStatusAndFiles) {
    using Names = std::vector<std::string>;
    // For a single level the exit status equals the number in the error line, as 2 goes with 002.
    // A folder run ends with 1 when one of its levels fails, even with error 100, but with 5 when
    // its page is refused.
    runProgramCases(
        TAMRO_VIEW_BINARY,
        {
            {"a level",
             example(),
             {"e1m1"},
             std::string("e1m1.svg") + ExampleSummary,
             0,
             Names{"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
            {"a level file's name",
             example(),
             {"e1m1.K_B"},
             std::string("e1m1.svg") + ExampleSummary,
             0,
             Names{"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
            {"named after OUT",
             example(),
             {"e1m1", "hall.map"},
             std::string("hall.svg") + ExampleSummary,
             0,
             Names{"e1m1.k_b", "e1m1.k_e", "hall.svg"}},
#ifndef _WIN32  // symbolic links are POSIX's
            {"the drawing would take the level's place",
             [](const fs::path& dir) {
                 example()(dir);
                 // The link target is relative to the link's own folder, so writing e1m1.svg
                 // through it would overwrite the entity file being drawn.
                 fs::create_symlink("e1m1.k_e", dir / "e1m1.svg");
             },
             {"e1m1"},
             "e1m1.svg: access denied, or it would take the place of a level file\r\n"
             "Runtime error 005 at 0005:0010.\r\n",
             5,
             Names{"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
            {"the drawing a hard link to another level's file",
             [](const fs::path& dir) {
                 example("a")(dir);
                 example("b")(dir);
                 // A hard link needs an existing target, so level a is written first. The run
                 // draws only b, yet the refusal must also cover a file of a level it was not
                 // asked for, and here there is no link path to follow.
                 fs::create_hard_link(dir / "a.k_b", dir / "b.svg");
             },
             {"b"},
             "b.svg: access denied, or it would take the place of a level file\r\n"
             "Runtime error 005 at 0005:0010.\r\n",
             5,
             Names{"a.k_b", "a.k_e", "b.k_b", "b.k_e", "b.svg"}},
#endif
            {"no level", nullptr, {"e1m1"}, "e1m1.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n", 2, Names{}},
            // A folder: a card per level, DOS-era capitals too; the page is
            // written even though one level cannot be read.
            {"a folder",
             [](const fs::path& dir) {
                 // The two extensions differ in case within one level, and the drawing keeps the
                 // level's own capitals. The expected lines run cut, e1m1, E2M1, ignoring case,
                 // while the file list puts capitals first.
                 example("maps/E2M1", ".K_B", ".k_e")(dir);
                 example("maps/e1m1")(dir);
                 // A brush record takes 50 bytes, so 60 bytes hold one whole record and 10 bytes
                 // of a second, which is the cut-short end that gives error 100.
                 writeFile(dir / "maps/cut.k_b", std::string(60, '\0'));
                 writeFile(dir / "maps/cut.k_e", entityFileBytes({entity({})}));
             },
             {"maps"},
             "maps/cut: Runtime error 100 at 0001:0024.\r\n"
             "maps/e1m1.svg: 10 brushes, 4 entities, 0 findings\r\n"
             "maps/E2M1.svg: 10 brushes, 4 entities, 0 findings\r\n"
             "maps/index.html: 3 levels\r\n",
             1,
             Names{"maps/E2M1.K_B", "maps/E2M1.k_e", "maps/E2M1.svg", "maps/cut.k_b", "maps/cut.k_e", "maps/e1m1.k_b",
                   "maps/e1m1.k_e", "maps/e1m1.svg", "maps/index.html"}},
#ifndef _WIN32
            {"the page would take a level's place",
             [](const fs::path& dir) {
                 example("maps/e1m1")(dir);
                 // The target is relative to maps, not to the test folder. The level's drawing is
                 // expected in the file list because it is finished before the page is refused.
                 fs::create_symlink("e1m1.k_b", dir / "maps/index.html");
             },
             {"maps"},
             "maps/e1m1.svg: 10 brushes, 4 entities, 0 findings\r\nRuntime error 005 at 0005:0110.\r\n",
             5,
             Names{"maps/e1m1.k_b", "maps/e1m1.k_e", "maps/e1m1.svg", "maps/index.html"}},
#endif
            // A folder named as the level beside it: the name is the
            // level's, the name with its separator the folder's.
            {"a level beside a folder of its name",
             [](const fs::path& dir) {
                 // The level's files are in capitals and the argument is not: the level is still
                 // found, and the drawing takes the argument's spelling.
                 example("E1M1", ".k_b", ".k_e")(dir);
                 example("e1m1/hall")(dir);
             },
             {"e1m1"},
             std::string("e1m1.svg") + ExampleSummary,
             0,
             Names{"E1M1.k_b", "E1M1.k_e", "e1m1.svg", "e1m1/hall.k_b", "e1m1/hall.k_e"}},
            {"the folder beside a level of its name",
             [](const fs::path& dir) {
                 example()(dir);
                 // Only hall gets a drawing; the level e1m1 outside the folder must stay without
                 // one.
                 example("e1m1/hall")(dir);
             },
             {"e1m1/"},
             "e1m1/hall.svg: 10 brushes, 4 entities, 0 findings\r\ne1m1/index.html: 1 level\r\n",
             0,
             Names{"e1m1.k_b", "e1m1.k_e", "e1m1/hall.k_b", "e1m1/hall.k_e", "e1m1/hall.svg", "e1m1/index.html"}},
            {"an empty folder",
             [](const fs::path& dir) { fs::create_directory(dir / "maps"); },
             {"maps/"},
             "maps/index.html: 0 levels\r\n",
             0,
             Names{"maps/index.html"}},
            {"the version", nullptr, {"--version"}, "tamro-view " TAMRO_VERSION "\r\n", 0, Names{}},
        });
}

// The folder page names each level with its counts and links its drawing;
// the unreadable one shows its error line and what the number means.
TEST(ViewProgram, FolderPageCards) {
    TempDir dir;
    example()(dir.path());
    // One byte short of a single 50-byte record, so here not even the first brush is complete.
    writeFile(dir / "cut.k_b", std::string(49, '\0'));
    writeFile(dir / "cut.k_e", entityFileBytes({entity({})}));
    // Status 1 shows that the cut level failed and the run still went on to its end. The assertion
    // stops the test otherwise, since the page read next might not exist.
    ASSERT_EQ(runBuilt(TAMRO_VIEW_BINARY, dir.path(), {"."}).status, 1);
    const std::string page = readFile(dir / "index.html");
    // These are fragments, so the rest of the page may change freely, but those with line breaks
    // also fix which paragraph follows which. The count of 2 includes the unreadable level.
    for (const char* part :
         {"<h1>Levels in .</h1>", "<p>2 levels</p>", "<img src=\"e1m1.svg#top-view\" alt=\"top view of e1m1\">",
          "<h2>e1m1</h2>\n<p>10 brushes, 4 entities</p>\n<p>0 findings</p>",
          "<p class=\"error\">Runtime error 100 at 0001:0024.</p>\n<p>a level file is empty or ends in a cut-short "
          "record</p>"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace tamro::test
