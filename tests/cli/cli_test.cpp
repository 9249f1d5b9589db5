// End-to-end runs of the built tamro binary: each case runs in a fresh
// directory and checks the stdout bytes, the exit status and which files
// exist afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

const std::string NoNameLine = "specify file (without extension) to process\r\n";
const std::string DotInNameLine = "specify file (WITHOUT EXTENSION) to process\r\n";

std::vector<BrushRecord> brushes(int count, std::uint16_t owner = 0) {
    std::vector<BrushRecord> records;
    for (int i = 0; i < count; ++i) {
        const auto step = static_cast<std::int16_t>(i % 200 * 32);
        records.push_back(box({step, -64, 16}, {16, 8, 4}, owner, "wall1"));
    }
    return records;
}

std::vector<EntityRecord> entities(int count) {
    std::vector<EntityRecord> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(entity({i == 0 ? R"("classname" "worldspawn")" : R"("classname" "light")"}));
    }
    return records;
}

// A level of `nb` brushes and `ne` entities at `base`, parents created.
void makeLevel(const fs::path& base, int nb, int ne) {
    fs::create_directories(base.parent_path());
    writeLevel(base, brushes(nb), entities(ne));
}

// ---------------------------------------------------------------------------
// Refused arguments: one line, status 0, nothing read, nothing created.

TEST(CliRefusal, PrintsOneLineAndTouchesNoFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const std::string& line;
    };
    const Case cases[] = {
        {"no argument", {}, NoNameLine},
        // An empty name would read ".k_b": refused like a missing one instead.
        {"empty first argument", {""}, NoNameLine},
        {"empty first argument and an output name", {"", "out"}, NoNameLine},
        {"extension", {"e1m1.k_b"}, DotInNameLine},
        {"extension and an output name", {"e1m1.k_b", "out"}, DotInNameLine},
        {"extension and an output name with a dot", {"e1m1.k_b", "out.map"}, DotInNameLine},
        {"extension and four arguments", {"e1m1.k_b", "new", "old", "spare"}, DotInNameLine},
        {"trailing dot", {"e1m1."}, DotInNameLine},
        {"a lone dot", {"."}, DotInNameLine},
        {"dot only in ./", {"./e1m1"}, DotInNameLine},
        {"dot only in ../", {"../maps/e1m1"}, DotInNameLine},
        {"dot only in a middle directory", {"maps.old/e1m1", "out"}, DotInNameLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path work = root / "work";
        // Every level a run that went on would find, so that a missed
        // refusal shows up as a report and a new map file.
        makeLevel(work / "e1m1", 1, 1);
        makeLevel(work / "", 1, 1);  // ".k_b" and ".k_e", read for an empty name
        makeLevel(work / "e1m1.k_b", 1, 1);
        makeLevel(work / "e1m1.", 1, 1);
        makeLevel(root / "maps" / "e1m1", 1, 1);
        makeLevel(work / "maps.old" / "e1m1", 1, 1);
        const Snapshot before = snapshot(root.path());

        const RunResult result = runTamro(work, c.args);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(printable(result.out), printable(c.line));
        EXPECT_EQ(snapshot(root.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Level files that the system refuses or that are not files: the number the
// system's own reason gives, in the fatal-error line only and as the status,
// quickly (a FIFO must not stall the run), and no file created. What the
// loader decides itself (short files, which file it opens first) is
// tests/level/loader_test.cpp's, through the platform double.

TEST(CliLoadFailure, EndsWithTheFatalLineOnly) {
    const std::string goodBrushes = brushFileBytes(brushes(2));
    const std::string goodEntities = entityFileBytes(entities(2));
    using Make = std::function<void(const fs::path& dir)>;
    const auto file = [](const char* name, const std::string& bytes) -> Make {
        return [=](const fs::path& d) { writeFile(d / name, bytes); };
    };
#ifndef _WIN32
    const auto fifo = [](const char* name) -> Make {
        return [=](const fs::path& d) { ASSERT_EQ(::mkfifo((d / name).c_str(), 0666), 0); };
    };
#endif
    const auto folder = [](const char* name) -> Make {
        return [=](const fs::path& d) { fs::create_directory(d / name); };
    };
#ifndef _WIN32
    const auto link = [](const char* target, const char* name) -> Make {
        return [=](const fs::path& d) { fs::create_symlink(target, d / name); };
    };
#endif
    const Make brushFile = file("e1m1.k_b", goodBrushes);
    const Make entityFile = file("e1m1.k_e", goodEntities);
    const Make none = [](const fs::path&) {};
    struct Case {
        const char* name;
        Make brush;
        Make entity;
        std::string base;
        int number;
        const char* location;
    };
    // FIFOs, symbolic links and /dev are POSIX's.
    const Case cases[] = {
        {"both files missing", none, none, "e1m1", 2, "0001:0010"},
        {"entity file missing", brushFile, none, "e1m1", 2, "0001:0110"},
        {"missing directory", brushFile, entityFile, "nodir/e1m1", 3, "0001:0010"},
        {"missing directory two levels deep", brushFile, entityFile, "nodir/deeper/e1m1", 3, "0001:0010"},
        {"a file used as a directory", brushFile, file("file", "x"), "file/e1m1", 3, "0001:0010"},
        {"an absolute path to a missing directory", brushFile, entityFile, "/nonexistent-tamro-dir/e1m1", 3,
         "0001:0010"},
        {"a name longer than a file name may be", brushFile, entityFile, std::string(300, 'n'), 3, "0001:0010"},
#ifndef _WIN32
        {"brush file a symlink to itself", link("e1m1.k_b", "e1m1.k_b"), entityFile, "e1m1", 3, "0001:0010"},
        {"entity file in a loop of two symlinks", brushFile,
         [&](const fs::path& d) {
             link("other", "e1m1.k_e")(d);
             link("e1m1.k_e", "other")(d);
         },
         "e1m1", 3, "0001:0110"},
        {"a symlink loop in the directory part", brushFile, link("loop", "loop"), "loop/e1m1", 3, "0001:0010"},
#endif
        {"brush file a directory", folder("e1m1.k_b"), entityFile, "e1m1", 5, "0001:0010"},
        {"entity file a directory", brushFile, folder("e1m1.k_e"), "e1m1", 5, "0001:0110"},
#ifndef _WIN32
        {"brush file a FIFO", fifo("e1m1.k_b"), entityFile, "e1m1", 5, "0001:0014"},
        {"entity file a FIFO", brushFile, fifo("e1m1.k_e"), "e1m1", 5, "0001:0114"},
        {"brush file a symlink to a FIFO",
         [&](const fs::path& d) {
             fifo("pipe")(d);
             link("pipe", "e1m1.k_b")(d);
         },
         entityFile, "e1m1", 5, "0001:0014"},
        {"brush file a symlink to /dev/zero", link("/dev/zero", "e1m1.k_b"), entityFile, "e1m1", 5, "0001:0014"},
        {"entity file a symlink to /dev/zero", brushFile, link("/dev/zero", "e1m1.k_e"), "e1m1", 5, "0001:0114"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.brush(dir.path());
        c.entity(dir.path());
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {c.base}, {.timeoutSeconds = 20});

        EXPECT_FALSE(result.timedOut) << "the run hung";
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.number);
        EXPECT_EQ(printable(result.out), printable(fatalLine(c.number, c.location)));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Successful runs: the report bytes, the map file named as the arguments say,
// and no other file created.

TEST(CliReport, NamesFromTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string levelBase;  // where the level files lie, from the working directory
        std::string mapFile;    // the file the run must create, from the working directory
        std::string reportBase;
        std::string reportOutput;
        int brushes;
        int entities;
    };
    const Case cases[] = {
        {"base name only", {"e1m1"}, "e1m1", "e1m1.map", "E1M1", "E1M1.MAP", 3, 2},
        {"output name without a dot", {"e1m1", "out"}, "e1m1", "out.map", "E1M1", "OUT.MAP", 1, 1},
        {"output name with a dot", {"e1m1", "out.txt"}, "e1m1", "out.txt", "E1M1", "OUT.TXT", 2, 1},
        {"extra arguments ignored", {"e1m1", "new", "old", "spare"}, "e1m1", "new.map", "E1M1", "NEW.MAP", 1, 3},
        {"directories in both names", {"Maps/E1m1", "../out"}, "Maps/E1m1", "../out", "MAPS/E1M1", "../OUT", 4, 2},
        {"output name whose only dot is ./", {"e1m1", "./out"}, "e1m1", "out", "E1M1", "./OUT", 1, 1},
        {"output name with a dot in its directory",
         {"e1m1", "sub.d/out"},
         "e1m1",
         "sub.d/out",
         "E1M1",
         "SUB.D/OUT",
         1,
         1},
        {"output name keeps its case", {"e1m1", "Out"}, "e1m1", "Out.map", "E1M1", "OUT.MAP", 1, 1},
        {"upper-case base name, lower-case extensions", {"HALL"}, "HALL", "HALL.map", "HALL", "HALL.MAP", 1, 1},
        {"digits and punctuation unchanged",
         {"a-b_c9[z]+"},
         "a-b_c9[z]+",
         "a-b_c9[z]+.map",
         "A-B_C9[Z]+",
         "A-B_C9[Z]+.MAP",
         1,
         1},
#ifndef _WIN32  // Windows reads such names through its code page
        {"bytes 0x80 to 0xFF unchanged in the base name",
         {"\xE9t\xC3\xA9\x80\xFFz"},
         "\xE9t\xC3\xA9\x80\xFFz",
         "\xE9t\xC3\xA9\x80\xFFz.map",
         "\xE9T\xC3\xA9\x80\xFFZ",
         "\xE9T\xC3\xA9\x80\xFFZ.MAP",
         1,
         1},
        {"bytes 0x80 to 0xFF unchanged in the output name",
         {"e1m1", "\xFFout\xE0"},
         "e1m1",
         "\xFFout\xE0.map",
         "E1M1",
         "\xFFOUT\xE0.MAP",
         1,
         1},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path work = root / "work";
        makeLevel(work / c.levelBase, c.brushes, c.entities);
        fs::create_directories((work / c.mapFile).parent_path());
        Snapshot expected = snapshot(root.path());
        const std::string mapEntry = fs::relative((work / c.mapFile).lexically_normal(), root.path()).string();
        expected[mapEntry] = "the map";

        const RunResult result = runTamro(work, c.args);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(printable(result.out), printable(reportText(c.reportBase, c.brushes, c.entities, c.reportOutput)));
        // Only the map file is new; its size is the map writer's business.
        Snapshot after = snapshot(root.path());
        const auto map = after.find(mapEntry);
        if (map != after.end() && map->second.rfind("file ", 0) == 0) map->second = "the map";
        EXPECT_EQ(after, expected);
    }
}

// Report lines are cut at 255 bytes; the names themselves are used whole.
TEST(CliReport, LongNamesCutTheReportLinesAt255) {
    TempDir dir;
    const std::string base(250, 'q');
    makeLevel(dir / base, 1, 1);

    const RunResult result = runTamro(dir.path(), {base});

    EXPECT_EQ(result.status, 0);
    const std::string upper(250, 'Q');
    const std::string expected = "TAMRO - Brannockhille\r\n---------------------\r\n" +
                                 (upper + ".K_B: 1 brushes read.").substr(0, 255) + "\r\n" +
                                 (upper + ".K_E: 1 entities read.").substr(0, 255) + "\r\n" +
                                 ("Writing: " + upper + ".MAP").substr(0, 255) + "\r\n";
    EXPECT_EQ(printable(result.out), printable(expected));
    EXPECT_TRUE(fs::is_regular_file(dir / (base + ".map")));
}

TEST(CliReport, ExistingMapFileIsReplaced) {
    TempDir dir;
    makeLevel(dir / "e1m1", 1, 1);
    const std::string old(20000, 'x');
    writeFile(dir / "e1m1.map", old);

    const RunResult result = runTamro(dir.path(), {"e1m1"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 1, 1, "E1M1.MAP")));
    const std::string map = readFile(dir / "e1m1.map");
    EXPECT_LT(map.size(), old.size());
    EXPECT_EQ(map.find('x'), std::string::npos);
    ASSERT_GE(map.size(), 2u);
    EXPECT_EQ(map.substr(map.size() - 2), "\r\n");
}

// A map named as one of the level's own files, however it is reached, would
// truncate the level: the run ends with 005 at the creation after the
// report, and every file stays byte for byte as it was.
TEST(CliReport, TheMapNeverReplacesTheLevel) {
    struct Case {
        const char* name;
        const char* brushFile;  // the level's files as stored
        const char* entityFile;
        std::vector<std::string> args;
        std::function<void(const fs::path&)> link;  // a link made beside the level
        const char* shownOutput;
    };
    const auto hardLink = [](const fs::path& dir) { fs::create_hard_link(dir / "e1m1.k_b", dir / "copy.map"); };
#ifndef _WIN32
    const auto symbolicLink = [](const fs::path& dir) { fs::create_symlink("e1m1.k_e", dir / "link.map"); };
#endif
    const Case cases[] = {
        {"the brush file", "e1m1.k_b", "e1m1.k_e", {"e1m1", "e1m1.k_b"}, nullptr, "E1M1.K_B"},
        {"the entity file", "e1m1.k_b", "e1m1.k_e", {"e1m1", "e1m1.k_e"}, nullptr, "E1M1.K_E"},
        {"other letter case", "E1M1.K_B", "E1M1.K_E", {"e1m1", "E1M1.K_B"}, nullptr, "E1M1.K_B"},
        {"a path to it", "e1m1.k_b", "e1m1.k_e", {"e1m1", "./e1m1.k_b"}, nullptr, "./E1M1.K_B"},
        // Not the level's file itself where case tells names apart, but a
        // second file that the lookup of e1m1 or E1M1 would find.
        {"a new name in other case", "E1M1.K_B", "E1M1.K_E", {"e1m1", "e1m1.k_e"}, nullptr, "E1M1.K_E"},
        {"typed in capitals", "e1m1.k_b", "e1m1.k_e", {"E1M1", "./E1m1.K_B"}, nullptr, "./E1M1.K_B"},
        {"a hard link", "e1m1.k_b", "e1m1.k_e", {"e1m1", "copy.map"}, hardLink, "COPY.MAP"},
#ifndef _WIN32
        {"a symbolic link", "e1m1.k_b", "e1m1.k_e", {"e1m1", "link"}, symbolicLink, "LINK.MAP"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeLevel(dir / "e1m1", 3, 1);
        if (std::string(c.brushFile) != "e1m1.k_b") fs::rename(dir / "e1m1.k_b", dir / c.brushFile);
        if (std::string(c.entityFile) != "e1m1.k_e") fs::rename(dir / "e1m1.k_e", dir / c.entityFile);
        if (c.link) c.link(dir.path());
        const std::string brushBytes = readFile(dir / c.brushFile);
        const std::string entityBytes = readFile(dir / c.entityFile);
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), c.args);

        EXPECT_EQ(result.status, 5);
        EXPECT_EQ(printable(result.out),
                  printable(reportText("E1M1", 3, 1, c.shownOutput) + fatalLine(5, "0003:0010")));
        EXPECT_EQ(readFile(dir / c.brushFile), brushBytes);
        EXPECT_EQ(readFile(dir / c.entityFile), entityBytes);
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Level files named in other letter case, found on a file system that tells
// case apart (Windows does not: there the name as typed is the file).
#ifndef _WIN32

// Through the converter: the report shows the name as typed, the map keeps
// its name, and its bytes are those of the same level in lower case.
TEST(CliNameLookup, TheConverterReadsNamesInOtherCase) {
    TempDir lower;
    example()(lower.path());
    ASSERT_EQ(runTamro(lower.path(), {"e1m1"}).status, 0);
    const std::string expectedMap = readFile(lower / "e1m1.map");

    struct Run {
        const char* name;
        std::string stored, brushExt, entityExt;  // the files on disk
        std::vector<std::string> args;
        std::string report, map;
    };
    const std::vector<Run> runs{
        {"capitals, typed in lower case",
         "E1M1",
         ".K_B",
         ".K_E",
         {"e1m1"},
         reportText("E1M1", 10, 4, "E1M1.MAP"),
         "e1m1.map"},
        {"capitals, typed so", "E1M1", ".K_B", ".K_E", {"E1M1"}, reportText("E1M1", 10, 4, "E1M1.MAP"), "E1M1.map"},
        {"mixed case", "e1M1", ".k_B", ".K_e", {"e1m1"}, reportText("E1M1", 10, 4, "E1M1.MAP"), "e1m1.map"},
        {"in a folder",
         "maps/E1M1",
         ".K_B",
         ".K_E",
         {"maps/e1m1"},
         reportText("MAPS/E1M1", 10, 4, "MAPS/E1M1.MAP"),
         "maps/e1m1.map"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        TempDir dir;
        example(run.stored, run.brushExt, run.entityExt)(dir.path());
        const RunResult result = runTamro(dir.path(), run.args);
        EXPECT_EQ(printable(result.out, true), printable(run.report, true));
        EXPECT_EQ(result.status, 0);
        ASSERT_TRUE(fs::exists(dir / run.map));
        EXPECT_EQ(readFile(dir / run.map), expectedMap);
    }
}

TEST(CliNameLookup, TheConverterRefusesTwoCandidates) {
    TempDir dir;
    example("E1M1", ".K_B", ".K_E")(dir.path());
    fs::copy_file(dir / "E1M1.K_B", dir / "e1m1.K_B");
    const RunResult result = runTamro(dir.path(), {"e1m1"});
    EXPECT_EQ(result.out, "Runtime error 002 at 0001:0010.\r\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(fs::exists(dir / "e1m1.map"));
}

#endif

}  // namespace
}  // namespace tamro::test
