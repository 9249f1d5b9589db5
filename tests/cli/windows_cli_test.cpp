// The programs as a Windows user runs them, and the Windows system's own
// reasons: backslashes and drive letters in names, names in any case leading
// to one file, "/?", the read-only attribute, folders that are not there, the
// NUL device, a console closed or without a reader. Each run in a fresh
// folder: the stdout bytes, the exit status and the files left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/level_builder.h"
#include "support/map_reference.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

const fs::path Examples = fs::path(TAMRO_SOURCE_DIR) / "examples";

std::string exampleMap() {
    return expectedMap(brushRecords(readFile(Examples / "e1m1.k_b")), entityRecords(readFile(Examples / "e1m1.k_e")));
}

const std::string CheckClean = ": no findings in 10 brushes and 4 entities\r\n";
const std::string WadLines =
    "floor1: 1 brush\r\nceil1: 1 brush\r\nwall1: 4 brushes\r\nmetal2: 2 brushes\r\nstone3: 1 brush\r\n"
    "door1: 1 brush\r\n";

TEST(WindowsCli, NamesAsWindowsWritesThem) {
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> args;  // "@dir@" stands for the case's folder, as Windows names it
        std::string reportBase;         // the report's names ("@DIR@": the folder in capitals);
        std::string reportMap;          // no report when empty
        std::string out;                // what follows the report
        int status;
        std::vector<std::string> made;  // files the run adds to the example level
    };
    const std::string missing = "Runtime error 003 at 0001:0010.\r\n";
    const std::vector<Case> cases{
        {"a folder with a backslash",
         TAMRO_BINARY,
         {"maps\\e1m1"},
         "MAPS\\E1M1",
         "MAPS\\E1M1.MAP",
         "",
         0,
         {"maps/e1m1.map"}},
        {"a drive and folder",
         TAMRO_BINARY,
         {"@dir@\\maps\\e1m1"},
         "@DIR@\\MAPS\\E1M1",
         "@DIR@\\MAPS\\E1M1.MAP",
         "",
         0,
         {"maps/e1m1.map"}},
        {"a missing folder for the level", TAMRO_BINARY, {"nodir\\e1m1"}, "", "", missing, 3, {}},
        {"a missing folder for the map",
         TAMRO_BINARY,
         {"maps\\e1m1", "nodir\\hall"},
         "MAPS\\E1M1",
         "NODIR\\HALL.MAP",
         "Runtime error 003 at 0003:0010.\r\n",
         3,
         {}},
        {"a missing folder for the map, with a slash",
         TAMRO_BINARY,
         {"maps\\e1m1", "nodir/hall"},
         "MAPS\\E1M1",
         "NODIR/HALL.MAP",
         "Runtime error 003 at 0003:0010.\r\n",
         3,
         {}},
        {"the map named as the entity file in capitals",
         TAMRO_BINARY,
         {"maps\\e1m1", "maps\\E1M1.K_E"},
         "MAPS\\E1M1",
         "MAPS\\E1M1.K_E",
         "Runtime error 005 at 0003:0010.\r\n",
         5,
         {}},
        // NUL.MAP is the null device too, as every device name with an extension is.
        {"the map to the NUL device", TAMRO_BINARY, {"maps\\e1m1", "NUL"}, "MAPS\\E1M1", "NUL.MAP", "", 0, {}},
        {"/? is a name Windows cannot hold", TAMRO_BINARY, {"/?"}, "", "", missing, 3, {}},
        {"tamro-check on a level file's name in capitals",
         TAMRO_CHECK_BINARY,
         {"maps\\E1M1.K_B"},
         "",
         "",
         "maps\\E1M1" + CheckClean,
         0,
         {}},
        {"tamro-check on a full path",
         TAMRO_CHECK_BINARY,
         {"@dir@\\maps\\e1m1.k_e"},
         "",
         "",
         "@dir@\\maps\\e1m1" + CheckClean,
         0,
         {}},
        {"tamro-wad named after the map",
         TAMRO_WAD_BINARY,
         {"maps\\E1M1.K_E", "maps\\hall.map"},
         "",
         "",
         WadLines + "skip: no brush; map compilers ask for it\r\nmaps\\hall.wad: 7 textures\r\n",
         0,
         {"maps/hall.wad"}},
        {"tamro-view on a folder",
         TAMRO_VIEW_BINARY,
         {"@dir@\\maps"},
         "",
         "",
         "@dir@\\maps\\e1m1.svg: 10 brushes, 4 entities, 0 findings\r\n@dir@\\maps\\index.html: 1 level\r\n",
         0,
         {"maps/e1m1.svg", "maps/index.html"}},
    };
    const std::string map = exampleMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir / "maps");
        copyExample(dir / "maps/e1m1.k_b", dir / "maps/e1m1.k_e");
        const auto before = filesIn(dir.path());
        const std::string folder = dir.path().string();
        const auto fill = [&](std::string text) {
            for (const auto& [mark, with] :
                 {std::pair<std::string, std::string>{"@dir@", folder}, {"@DIR@", upper(folder)}}) {
                for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), with);
            }
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(fill(arg));
        const std::string out =
            (c.reportMap.empty() ? "" : reportText(fill(c.reportBase), 10, 4, fill(c.reportMap))) + fill(c.out);

        const RunResult run = runBuilt(c.program, dir.path(), args);

        EXPECT_EQ(printable(run.out, true), printable(out, true));
        EXPECT_EQ(run.status, c.status);
        auto after = filesIn(dir.path());
        for (const std::string& made : c.made) {
            ASSERT_EQ(after.count(made), 1u) << made << " was not written";
            if (made.size() > 4 && made.substr(made.size() - 4) == ".map") {
                EXPECT_TRUE(after.at(made) == map) << made << " is not the map of the level";
            }
            after.erase(made);
        }
        EXPECT_TRUE(after == before) << "files other than those named were made or changed";
    }
}

// The read-only attribute: a level file that has it is refused before the
// report, a map that has it after the report, and both stay as they were.
TEST(WindowsCli, TheReadOnlyAttribute) {
    const auto readOnly = [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read); };
    struct Case {
        const char* name;
        const char* readOnlyFile;
        std::string out;
    };
    const Case cases[] = {
        {"the brush file", "e1m1.k_b", "Runtime error 005 at 0001:0010.\r\n"},
        {"the entity file", "e1m1.k_e", "Runtime error 005 at 0001:0110.\r\n"},
        {"the map", "e1m1.map", reportText("E1M1", 10, 4, "E1M1.MAP") + "Runtime error 005 at 0003:0010.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e");
        writeFile(dir / "e1m1.map", "a map from before\r\n");
        readOnly(dir / c.readOnlyFile);
        const auto before = filesIn(dir.path());

        const RunResult run = runTamro(dir.path(), {"e1m1"});

        EXPECT_EQ(printable(run.out), printable(c.out));
        EXPECT_EQ(run.status, 5);
        EXPECT_TRUE(filesIn(dir.path()) == before) << "a file was changed";
        fs::permissions(dir / c.readOnlyFile, fs::perms::owner_all);  // so the folder can be removed
    }
}

// A console that cannot be written: without standard output the
// closed-console number, to a pipe whose reader has gone a short write;
// no map either way.
TEST(WindowsCli, AConsoleThatCannotBeWritten) {
    const struct {
        const char* name;
        Console console;
        int status;
    } cases[] = {
        {"no standard output", Console::Closed, 6},
        {"a pipe whose reader has gone", Console::ReaderGone, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copyExample(dir / "e1m1.k_b", dir / "e1m1.k_e");
        const RunResult run = runTamro(dir.path(), {"e1m1"}, {.console = c.console});
        EXPECT_EQ(run.status, c.status);
        EXPECT_FALSE(fs::exists(dir / "e1m1.map"));
    }
}

}  // namespace
}  // namespace tamro::test
