// The companions' runs in-process through the platform double, as tamro's
// are in fault_table_test: what each does with a file that cannot be read,
// created, written or closed, and the rule of every run that no file it
// writes takes the place of a level file it reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"

namespace tamro::test {
namespace {

using Entry = int (*)(int, char**);

void addLevel(MemoryPlatform& disk, const std::string& base, int brushes) {
    std::vector<BrushRecord> boxes;
    for (int i = 0; i < brushes; ++i) {
        boxes.push_back(box({static_cast<std::int16_t>(i * 64), 0, 0}, {16, 16, 16}, 0, "wall1"));
    }
    disk.files[base + ".k_b"] = brushFileBytes(boxes);
    disk.files[base + ".k_e"] = entityFileBytes({entity({R"("classname" "worldspawn")"})});
}

MemoryPlatform diskWithLevel() {
    MemoryPlatform disk;
    addLevel(disk, "e1m1", 3);
    return disk;
}

std::string lastLine(const std::string& console) {
    if (console.size() < 2) return console;
    const std::size_t start = console.rfind("\r\n", console.size() - 3);
    return console.substr(start == std::string::npos ? 0 : start + 2);
}

// Each program with each failure of its one level: the status, the last
// line, every file closed, the level as it was, and the output file (when
// there is one) as the failure leaves it.
TEST(CompanionFaults, EndWithTheNumberAndCloseEveryFile) {
    struct Case {
        const char* name;
        Entry entry;
        std::vector<std::string> args;
        std::function<void(MemoryPlatform&)> fault;
        int status;
        std::string lastLine;  // without its CR LF
        const char* output;    // the file written, or nullptr
        std::size_t kept;      // the bytes of it that stay; npos: none, no file
    };
    const std::size_t none = std::string::npos, whole = std::string::npos - 1;
    const std::vector<Case> cases{
        {"check: the brush file cannot be opened",
         checkMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.failOpen["e1m1.k_b"] = 5; },
         5,
         "Runtime error 005 at 0001:0010.",
         nullptr,
         none},
        {"check: no free descriptor",
         checkMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.noFreeDescriptor = true; },
         4,
         "Runtime error 004 at 0001:0010.",
         nullptr,
         none},
        {"check: closing the entity file fails",
         checkMain,
         {"E1M1.K_E"},
         [](MemoryPlatform& d) { d.failClose["e1m1.k_e"] = 162; },
         162,
         "Runtime error 162 at 0001:0130.",
         nullptr,
         none},
        {"check: the console fills",
         checkMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.consoleFailsAt = 0; },
         101,
         "",
         nullptr,
         none},
        {"wad: the brush file cannot be opened",
         wadMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.failOpen["e1m1.k_b"] = 150; },
         150,
         "Runtime error 150 at 0001:0010.",
         "e1m1.wad",
         none},
        {"wad: the wad cannot be created",
         wadMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.failCreate["e1m1.wad"] = 3; },
         3,
         "Runtime error 003 at 0004:0010.",
         "e1m1.wad",
         none},
        {"wad: a write refused",
         wadMain,
         {"e1m1"},
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.wad", 0, 162}};
         },
         162,
         "Runtime error 162 at 0004:0020.",
         "e1m1.wad",
         0},
        {"wad: a full disk",
         wadMain,
         {"e1m1"},
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.wad", 20, 0}};
         },
         101,
         "Runtime error 101 at 0004:0020.",
         "e1m1.wad",
         20},
        {"wad: closing the wad fails",
         wadMain,
         {"e1m1", "hall.map"},
         [](MemoryPlatform& d) { d.failClose["hall.wad"] = 152; },
         152,
         "Runtime error 152 at 0004:0030.",
         "hall.wad",
         whole},
        {"view: the entity file cannot be read",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.files["e1m1.k_e"].resize(100); },
         100,
         "Runtime error 100 at 0001:0124.",
         "e1m1.svg",
         none},
        {"view: the drawing cannot be created",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.failCreate["e1m1.svg"] = 5; },
         5,
         "Runtime error 005 at 0005:0010.",
         "e1m1.svg",
         none},
        {"view: a write refused",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.svg", 100, 152}};
         },
         152,
         "Runtime error 152 at 0005:0020.",
         "e1m1.svg",
         0},
        {"view: a full disk",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.svg", 100, 0}};
         },
         101,
         "Runtime error 101 at 0005:0020.",
         "e1m1.svg",
         100},
        {"view: closing the drawing fails",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) { d.failClose["e1m1.svg"] = 162; },
         162,
         "Runtime error 162 at 0005:0030.",
         "e1m1.svg",
         whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform clean = diskWithLevel();
        ASSERT_EQ(runOn(clean, c.entry, c.args), 0) << clean.console;
        MemoryPlatform disk = diskWithLevel();
        c.fault(disk);
        const auto before = disk.files;
        EXPECT_EQ(runOn(disk, c.entry, c.args), c.status);
        if (c.lastLine.empty()) {
            EXPECT_EQ(disk.console, "");
        } else {
            EXPECT_EQ(lastLine(disk.console), c.lastLine + "\r\n");
        }
        EXPECT_EQ(disk.openCount(), 0u) << "a file was left open";
        for (const char* level : {"e1m1.k_b", "e1m1.k_e"}) EXPECT_EQ(disk.files.at(level), before.at(level));
        if (c.output == nullptr) {
            EXPECT_EQ(disk.files, before) << "a file was made";
        } else if (c.kept == none) {
            EXPECT_EQ(disk.files.count(c.output), 0u);
        } else {
            ASSERT_EQ(disk.files.count(c.output), 1u);
            const std::string& full = clean.files.at(c.output);
            EXPECT_EQ(disk.files.at(c.output), c.kept == whole ? full : full.substr(0, c.kept));
        }
    }
}

// A file a program writes that leads to a level file the run reads, through
// a link, is refused with 5 at its creation, and so is a companion's file
// that leads to another level's file beside it; every file stays as it was.
TEST(CompanionFaults, NoOutputReplacesALevelFile) {
    struct Case {
        const char* name;
        Entry entry;
        std::vector<std::string> args;
        const char* link;  // a name made to lead to `level`
        const char* level;
        int status;
        std::string lastLine;
    };
    const std::vector<Case> cases{
        {"the map", tamroMain, {"e1m1", "copy"}, "copy.map", "e1m1.k_b", 5, "Runtime error 005 at 0003:0010."},
        {"the wad", wadMain, {"e1m1"}, "e1m1.wad", "e1m1.k_e", 5, "Runtime error 005 at 0004:0010."},
        {"the drawing", viewMain, {"e1m1"}, "e1m1.svg", "e1m1.k_b", 5, "Runtime error 005 at 0005:0010."},
        {"the drawing, named after OUT",
         viewMain,
         {"e1m1", "hall.map"},
         "hall.svg",
         "e1m1.k_e",
         5,
         "Runtime error 005 at 0005:0010."},
        // A hard link to another level beside it: not read in the run, kept all the same.
        {"the wad, another level's file",
         wadMain,
         {"e1m1"},
         "e1m1.wad",
         "e2m1.k_b",
         5,
         "Runtime error 005 at 0004:0010."},
        {"the drawing, another level's file",
         viewMain,
         {"e1m1"},
         "e1m1.svg",
         "E2M1.K_E",
         5,
         "Runtime error 005 at 0005:0010."},
        {"the drawing in a folder, another level's file there",
         viewMain,
         {"maps/e1m1"},
         "maps/e1m1.svg",
         "maps/e2m1.k_b",
         5,
         "Runtime error 005 at 0005:0010."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk = diskWithLevel();
        addLevel(disk, "maps/e1m1", 1);
        for (const char* other : {"e2m1.k_b", "E2M1.K_E", "maps/e2m1.k_b"}) disk.files[other] = "another level";
        disk.links[c.link] = c.level;
        const auto before = disk.files;
        EXPECT_EQ(runOn(disk, c.entry, c.args), c.status);
        EXPECT_EQ(lastLine(disk.console), c.lastLine + "\r\n");
        EXPECT_EQ(disk.files, before);
    }
}

// A folder: every level drawn that can be, a failed drawing on its own card
// and the page written all the same; every file closed as the run goes, so
// that one free descriptor is enough; no drawing and no page in place of
// any level file of the folder, drawn before it or after.
TEST(CompanionFaults, AFolderGoesOnPastAFailedDrawing) {
    struct Case {
        const char* name;
        std::function<void(MemoryPlatform&)> fault;
        int status;
        std::vector<std::string> lines;  // every console line, without the summaries' counts
    };
    const std::vector<Case> cases{
        {"every level drawn", [](MemoryPlatform&) {}, 0, {"hl/a.svg", "hl/b.svg", "hl/c.svg", "hl/index.html"}},
        {"a drawing's write refused",
         [](MemoryPlatform& d) {
             d.failWrite = {{"hl/a.svg", 0, 152}};
         },
         1,
         {"hl/a: Runtime error 152 at 0005:0020.", "hl/b.svg", "hl/c.svg", "hl/index.html"}},
        {"a drawing on a full disk",
         [](MemoryPlatform& d) {
             d.failWrite = {{"hl/b.svg", 300, 0}};
         },
         1,
         {"hl/a.svg", "hl/b: Runtime error 101 at 0005:0020.", "hl/c.svg", "hl/index.html"}},
        {"a drawing's close fails",
         [](MemoryPlatform& d) { d.failClose["hl/c.svg"] = 162; },
         1,
         {"hl/a.svg", "hl/b.svg", "hl/c: Runtime error 162 at 0005:0030.", "hl/index.html"}},
        {"a drawing leads to a level drawn before it",
         [](MemoryPlatform& d) { d.links["hl/b.svg"] = "hl/a.k_b"; },
         1,
         {"hl/a.svg", "hl/b: Runtime error 005 at 0005:0010.", "hl/c.svg", "hl/index.html"}},
        {"a drawing leads to a level drawn after it",
         [](MemoryPlatform& d) { d.links["hl/a.svg"] = "hl/c.k_e"; },
         1,
         {"hl/a: Runtime error 005 at 0005:0010.", "hl/b.svg", "hl/c.svg", "hl/index.html"}},
        {"the page leads to a level",
         [](MemoryPlatform& d) { d.links["hl/index.html"] = "hl/b.k_e"; },
         5,
         {"hl/a.svg", "hl/b.svg", "hl/c.svg", "Runtime error 005 at 0005:0110."}},
        {"the page cannot be written",
         [](MemoryPlatform& d) {
             d.failWrite = {{"hl/index.html", 0, 162}};
         },
         162,
         {"hl/a.svg", "hl/b.svg", "hl/c.svg", "Runtime error 162 at 0005:0120."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        for (const char* base : {"hl/a", "hl/b", "hl/c"}) addLevel(disk, base, 2);
        c.fault(disk);
        const auto before = disk.files;
        EXPECT_EQ(runOn(disk, viewMain, {"hl"}), c.status);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = disk.console.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = disk.console.substr(at, end - at);
            lines.push_back(line.find("Runtime error") == std::string::npos ? line.substr(0, line.find(": ")) : line);
        }
        EXPECT_EQ(lines, c.lines);
        for (const auto& [name, bytes] : before) {
            if (name.ends_with(".k_b") || name.ends_with(".k_e")) {
                EXPECT_EQ(disk.files.at(name), bytes) << name;
            }
        }
        EXPECT_EQ(disk.openCount(), 0u) << "a file was left open";
        EXPECT_EQ(disk.mostOpen, 1u) << "more than one file open at once";
        if (c.status != 5) {
            EXPECT_EQ(disk.files.count("hl/index.html"), 1u);
        }
    }
}

// Before the runtime error line, a companion names the file that failed and
// how; two files that match the level's name in other letter case are named
// both, and a file found in other case is named as it is spelled.
TEST(CompanionFaults, NameTheFileThatFailed) {
    struct Case {
        const char* name;
        Entry entry;
        std::vector<std::string> args;
        std::function<void(MemoryPlatform&)> setUp;
        std::string lines;  // the last two lines
    };
    const std::vector<Case> cases{
        {"an entity file missing",
         checkMain,
         {"orphan"},
         [](MemoryPlatform& d) { d.files["orphan.k_b"] = std::string(50, '\0'); },
         "orphan.k_e: not found\r\nRuntime error 002 at 0001:0110.\r\n"},
        {"two files in other case",
         viewMain,
         {"two"},
         [](MemoryPlatform& d) {
             d.files["TWO.K_B"] = d.files["Two.k_b"] = std::string(50, '\0');
             d.files["two.k_e"] = entityFileBytes({entity({})});
         },
         "two.k_b: not found as typed, and TWO.K_B and Two.k_b both match it in other letter case, so none is "
         "taken: rename or move all but one\r\nRuntime error 002 at 0001:0010.\r\n"},
        {"cut short, found in other case",
         checkMain,
         {"cut"},
         [](MemoryPlatform& d) {
             d.files["CUT.K_B"] = std::string(49, '\0');
             d.files["CUT.K_E"] = entityFileBytes({entity({})});
         },
         "CUT.K_B: empty, or its last record is cut short\r\nRuntime error 100 at 0001:0024.\r\n"},
        {"the wad's folder missing",
         wadMain,
         {"e1m1", "nodir/e1m1.map"},
         [](MemoryPlatform& d) {
             addLevel(d, "e1m1", 1);
             d.failCreate["nodir/e1m1.wad"] = 3;
         },
         "nodir/e1m1.wad: a folder on its path does not exist\r\nRuntime error 003 at 0004:0010.\r\n"},
        {"the drawing refused",
         viewMain,
         {"e1m1"},
         [](MemoryPlatform& d) {
             addLevel(d, "e1m1", 1);
             d.failCreate["e1m1.svg"] = 5;
         },
         "e1m1.svg: access denied, or it would take the place of a level file\r\nRuntime error 005 at "
         "0005:0010.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        c.setUp(disk);
        EXPECT_NE(runOn(disk, c.entry, c.args), 0);
        ASSERT_GE(disk.console.size(), c.lines.size());
        EXPECT_EQ(disk.console.substr(disk.console.size() - c.lines.size()), c.lines) << disk.console;
    }
}

// A companion asks once, at its end, to keep a console window of its own
// open (one started from Explorer), failed or not; tamro, which keeps its
// rules, never asks.
TEST(CompanionFaults, AskToKeepTheirOwnConsoleAtTheEnd) {
    const struct {
        const char* name;
        Entry entry;
        std::vector<std::string> args;
        int holds;
    } cases[] = {
        {"check", checkMain, {"e1m1"}, 1},
        {"check, no level", checkMain, {"none"}, 1},
        {"wad", wadMain, {"e1m1"}, 1},
        {"view", viewMain, {"e1m1"}, 1},
        {"check --help", checkMain, {"--help"}, 1},
        {"tamro", tamroMain, {"e1m1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk = diskWithLevel();
        runOn(disk, c.entry, c.args);
        EXPECT_EQ(disk.consoleHolds, c.holds);
    }
}

}  // namespace
}  // namespace tamro::test
