// The tamro-check program as a user runs it: stdout bytes and exit status,
// in a temporary directory.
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

// One brush without a texture, one owned by an entity that is not there.
void writeFlawedLevel(const fs::path& base) {
    // No texture is set, so this record breaks just one rule. It is stored first, which is why its
    // finding is numbered bad.k_b:1.
    BrushRecord blank{.halfExtentX = 8, .halfExtentY = 8, .halfExtentZ = 8};
    // Copying keeps the size valid. The next two lines then change only the texture and the owner,
    // so the second brush gives one finding and not two.
    BrushRecord stray = blank;
    stray.texture = texture("wall1");
    // Owner indexes count from 0. The single entity written below has index 0, so 3 points past
    // the end. Adding entities here would change the "last entity loaded" number in the expected
    // texts, and with four of them the finding would go away.
    stray.ownerEntity = 3;
    // The order of the records sets the numbers in the findings, 1 for blank and 2 for stray. The
    // worldspawn entity adds no finding, so the total stays at 2 findings in 2 brushes and 1
    // entity.
    writeLevel(base, {blank, stray}, {entity({R"("classname" "worldspawn")"})});
}

// Each row holds a label, a step that fills the folder (nullptr where no files are needed), the
// arguments, the exact output and the exit status. The status is 0 for a level without findings
// and for usage or version text, 1 for findings, and otherwise the number in the runtime error
// line: error 002 gives 2, error 100 gives 100.
TEST(CheckProgram, LinesAndStatus) {
    // Kept as a named step because several rows share it, one of them calling it through a
    // reference capture. It must therefore stay alive until runProgramCases returns.
    const FolderStep capitals = example("E1M1", ".K_B", ".K_E");
    // Two rows below mark the edge of a whole brush file: 50 zero bytes are accepted, so the run
    // goes on to miss the entity file at 0001:0110, while 49 bytes stop it with error 100 before
    // the entity file matters.
    runProgramCases(
        TAMRO_CHECK_BINARY,
        {
            {"the shipped example", example(), {"e1m1"}, "e1m1: no findings in 10 brushes and 4 entities\r\n", 0},
            {"findings",
             [](const fs::path& dir) { writeFlawedLevel(dir / "bad"); },
             {"bad"},
             "bad.k_b:1: empty texture name: a map compiler stops at this brush's face lines, and the editor does not "
             "open the map\r\n"
             "bad.k_b:2: owned by entity index 3 (0-based), but the last entity loaded is index 0: the"
             " brush is left out of the map\r\n"
             "bad: 2 findings in 2 brushes and 1 entity\r\n",
             1},
            {"a level in a folder",
             [](const fs::path& dir) {
                 // The folder has to exist before the level files are written into it. The
                 // findings then keep the folder as typed, as in maps/bad.k_b:1.
                 fs::create_directory(dir / "maps");
                 writeFlawedLevel(dir / "maps" / "bad");
             },
             {"maps/bad"},
             "maps/bad.k_b:1: empty texture name: a map compiler stops at this brush's face lines, and the editor does "
             "not open the map\r\n"
             "maps/bad.k_b:2: owned by entity index 3 (0-based), but the last entity loaded is index 0:"
             " the brush is left out of the map\r\n"
             "maps/bad: 2 findings in 2 brushes and 1 entity\r\n",
             1},
            {"names in capitals, typed in lower case",
             capitals,
             {"e1m1"},
             "e1m1: no findings in 10 brushes and 4 entities\r\n",
             0},
            {"names in capitals, typed so",
             capitals,
             {"E1M1"},
             "E1M1: no findings in 10 brushes and 4 entities\r\n",
             0},
#ifndef _WIN32  // names that differ in case alone are one file on Windows
            {"two names in other case",
             [&](const fs::path& dir) {
                 // Must run first, since it creates the E1M1.K_B that the next line copies.
                 capitals(dir);
                 // Neither E1M1.K_B nor e1m1.K_B is spelled exactly e1m1.k_b, so both match by
                 // letter case alone and the lookup has no exact name to prefer.
                 fs::copy_file(dir / "E1M1.K_B", dir / "e1m1.K_B");
             },
             {"e1m1"},
             "e1m1.k_b: not found as typed, and E1M1.K_B and e1m1.K_B both match it in other letter case, so none is"
             " taken: rename or move all but one\r\nRuntime error 002 at 0001:0010.\r\n",
             2},
#endif
            {"no level", nullptr, {"missing"}, "missing.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n", 2},
            {"the editor's definitions",
             [](const fs::path& dir) {
                 // example() returns a step, which is called at once to place the level before the
                 // definitions file is added beside it.
                 example()(dir);
                 // Only worldspawn and light are defined, so info_player_start and func_door,
                 // entities 3 and 4 of the example, are the two reported.
                 writeFile(dir / "q.fgd", "@SolidClass = worldspawn []\n@PointClass = light []\n");
             },
             {"e1m1", "--fgd", "q.fgd"},
             "e1m1.k_e:3: classname \"info_player_start\" is not in q.fgd: the editor shows the entity as unknown"
             " (\"Missing entity definition\"); a map compiler takes it\r\n"
             "e1m1.k_e:4: classname \"func_door\" is not in q.fgd: the editor shows the entity as unknown"
             " (\"Missing entity definition\"); a map compiler takes it\r\n"
             "e1m1: 2 findings in 10 brushes and 4 entities\r\n",
             1},
            {"definitions that are not there",
             example(),
             {"e1m1", "--fgd", "none.fgd"},
             "Runtime error 002 at 0006:0010.\r\n",
             2},
            {"a word after the level",
             example(),
             {"e1m1", "extra"},
             "usage: tamro-check NAME [--fgd FILE]\r\n(tamro-check --help tells more)\r\n",
             0},
            {"no entity file",
             [](const fs::path& dir) { writeFile(dir / "x.k_b", std::string(50, '\0')); },
             {"x"},
             "x.k_e: not found\r\nRuntime error 002 at 0001:0110.\r\n",
             2},
            {"a cut-short brush file",
             [](const fs::path& dir) { writeFile(dir / "x.k_b", std::string(49, '\0')); },
             {"x"},
             "x.k_b: empty, or its last record is cut short\r\nRuntime error 100 at 0001:0024.\r\n",
             100},
#ifndef _WIN32  // found in other case: a file system that tells case apart
            {"the findings name the file read",
             [](const fs::path& dir) {
                 writeFlawedLevel(dir / "bad");
                 // Only the brush file is renamed. The findings must show the name on disk,
                 // BAD.K_B, while the summary line keeps the name as typed, bad.
                 fs::rename(dir / "bad.k_b", dir / "BAD.K_B");
             },
             {"bad"},
             "BAD.K_B:1: empty texture name: a map compiler stops at this brush's face lines, and the editor does not "
             "open the map\r\n"
             "BAD.K_B:2: owned by entity index 3 (0-based), but the last entity loaded is index 0: the"
             " brush is left out of the map\r\n"
             "bad: 2 findings in 2 brushes and 1 entity\r\n",
             1},
#endif
            // A level named as a person has it at hand: a file's own name, dots in folders.
            {"a level file's name", example(), {"e1m1.k_b"}, "e1m1: no findings in 10 brushes and 4 entities\r\n", 0},
            {"the entity file's name in capitals",
             capitals,
             {"E1M1.K_E"},
             "E1M1: no findings in 10 brushes and 4 entities\r\n",
             0},
            {"a name in this folder", example(), {"./e1m1"}, "./e1m1: no findings in 10 brushes and 4 entities\r\n", 0},
            {"a folder with a dot",
             example("john.doe/e1m1"),
             {"john.doe/e1m1.K_B"},
             "john.doe/e1m1: no findings in 10 brushes and 4 entities\r\n",
             0},
            {"another extension is part of the name",
             example(),
             {"e1m1.map"},
             "e1m1.map.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n",
             2},
            {"no name", nullptr, {}, "usage: tamro-check NAME [--fgd FILE]\r\n(tamro-check --help tells more)\r\n", 0},
            {"the version", nullptr, {"--version"}, "tamro-check " TAMRO_VERSION "\r\n", 0},
        });
}

TEST(CheckProgram, Help) {
    // One empty folder serves all three spellings, as help needs no level.
    TempDir dir;
    for (const char* option : {"--help", "-h", "/?"}) {
        SCOPED_TRACE(option);
        const RunResult run = runBuilt(TAMRO_CHECK_BINARY, dir.path(), {option});
        EXPECT_EQ(run.status, 0);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the output begins with the usage line and leaves the rest of the help text free to
        // change.
        EXPECT_EQ(run.out.rfind("usage: tamro-check NAME [--fgd FILE]\r\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos);
    }
}

// A level copied from a CD is read-only: the check reads it all the same and
// names each such file with what tamro will do. Run unprivileged, since root
// may write any file.
TEST(CheckProgram, ReadOnlyLevel) {
    TempDir dir;
    copyExample(dir / "e1m1.k_b", dir / "E1M1.K_E");
    // Without further options this call replaces the whole permission set, so every write bit
    // goes. It has to follow the copying, and each file needs its own call to yield its own
    // finding.
    fs::permissions(dir / "e1m1.k_b", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir / "E1M1.K_E", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunOptions options;
    options.dropPrivileges = true;
    const RunResult run = runBuilt(TAMRO_CHECK_BINARY, dir.path(), {"e1m1"}, options);
    // The file named as it is spelled on disk, on every system: found in
    // other case where case counts, opened by the name as typed where not.
    const std::string entityFile = "E1M1.K_E";
    // The brush file is expected first, then the entity file, each with the place where tamro
    // would stop on it: 0001:0010 and 0001:0110.
    EXPECT_EQ(printable(run.out, true),
              printable("e1m1.k_b: read-only: tamro opens the level for writing too and ends with runtime error 005"
                        " at 0001:0010; make the file writable (chmod u+w e1m1.k_b, on Windows attrib -r e1m1.k_b) or"
                        " copy the level to a writable folder\r\n" +
                            entityFile +
                            ": read-only: tamro opens the level for writing too and ends with runtime error 005 at"
                            " 0001:0110; make the file writable (chmod u+w " +
                            entityFile + ", on Windows attrib -r " + entityFile +
                            ") or copy the level to a writable folder\r\n"
                            "e1m1: 2 findings in 10 brushes and 4 entities\r\n",
                        true));
    // A read-only file counts as a finding, not as a failed run, so the status is 1 and not 5.
    EXPECT_EQ(run.status, 1);
    // Runs the converter itself on the same folder with the same options, to hold the check's
    // prediction to what really happens. It ends at the brush file, so the entity file's 0001:0110
    // never appears.
    EXPECT_EQ(runTamro(dir.path(), {"e1m1"}, options).out, "Runtime error 005 at 0001:0010.\r\n");
}

// Without a standard output the findings cannot be told: the closed-console number.
TEST(CheckProgram, ClosedStandardOutput) {
    TempDir dir;
    // This level would normally end with status 1, so a 6 can come only from the closed output
    // taking precedence over the findings.
    writeFlawedLevel(dir / "bad");
    RunOptions options;
    options.console = Console::Closed;
    EXPECT_EQ(runBuilt(TAMRO_CHECK_BINARY, dir.path(), {"bad"}, options).status, 6);
}

// Nothing is written: the check leaves the level and its folder as they were.
TEST(CheckProgram, WritesNoFile) {
    TempDir dir;
    writeFlawedLevel(dir / "bad");
    // Read before the run, to be compared with the bytes left afterwards.
    const std::string brushes = readFile(dir / "bad.k_b");
    // Status 1 proves that the level was read and checked to the end. If the program had stopped
    // early, an untouched folder would prove nothing, so the test ends here in that case.
    ASSERT_EQ(runBuilt(TAMRO_CHECK_BINARY, dir.path(), {"bad"}).status, 1);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before being compared with
    // the list.
    std::sort(names.begin(), names.end());
    // The exact list catches an added file, such as a bad.map, as well as a removed or renamed
    // one.
    EXPECT_EQ(names, (std::vector<std::string>{"bad.k_b", "bad.k_e"}));
    EXPECT_EQ(readFile(dir / "bad.k_b"), brushes);
}

}  // namespace
}  // namespace tamro::test
