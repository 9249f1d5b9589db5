// Every failure of a run through the platform double, in-process and
// unprivileged: the number and the site it ends with, what is on the disk
// afterwards, and that the map goes out in whole 128-byte blocks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

// A level whose map is 1,773 bytes: thirteen 128-byte blocks and 109 bytes.
MemoryPlatform diskWithLevel() {
    MemoryPlatform disk;
    std::vector<BrushRecord> brushes;
    for (int i = 0; i < 4; ++i) {
        brushes.push_back(box({static_cast<std::int16_t>(i * 64), 0, 0}, {16, 16, 16}, 0, "wall1"));
    }
    disk.files["e1m1.k_b"] = brushFileBytes(brushes);
    disk.files["e1m1.k_e"] = entityFileBytes({entity({R"("classname" "worldspawn")"})});
    return disk;
}

// The whole map, as a run with no failure writes it.
std::string wholeMap() {
    MemoryPlatform disk = diskWithLevel();
    EXPECT_EQ(runOn(disk, tamroMain, {"e1m1"}), 0);
    return disk.files.at("e1m1.map");
}

struct Case {
    const char* name;
    std::function<void(MemoryPlatform&)> fault;
    int status;
    std::string lastLine;  // the console's last line; empty: the console is full, its line lost
    std::size_t mapBytes;  // a front part of the whole map of this length; npos: no map
};

TEST(FaultTable, EndsWithTheNumberAndLeavesAFrontPart) {
    const std::string whole = wholeMap();
    ASSERT_EQ(whole.size(), 1773u);
    const std::size_t none = std::string::npos;
    const std::vector<Case> cases{
        {"the brush file cannot be opened", [](MemoryPlatform& d) { d.failOpen["e1m1.k_b"] = 5; }, 5,
         "Runtime error 005 at 0001:0010.", none},
        {"the entity file cannot be opened", [](MemoryPlatform& d) { d.failOpen["e1m1.k_e"] = 162; }, 162,
         "Runtime error 162 at 0001:0110.", none},
        {"no free descriptor", [](MemoryPlatform& d) { d.noFreeDescriptor = true; }, 4,
         "Runtime error 004 at 0001:0010.", none},
        {"the level's file system is read-only", [](MemoryPlatform& d) { d.failOpen["e1m1.k_b"] = 150; }, 150,
         "Runtime error 150 at 0001:0010.", none},
        {"closing the brush file fails", [](MemoryPlatform& d) { d.failClose["e1m1.k_b"] = 150; }, 150,
         "Runtime error 150 at 0001:0030.", none},
        {"the map cannot be created", [](MemoryPlatform& d) { d.failCreate["e1m1.map"] = 3; }, 3,
         "Runtime error 003 at 0003:0010.", none},
        {"the map's file system is read-only", [](MemoryPlatform& d) { d.failCreate["e1m1.map"] = 150; }, 150,
         "Runtime error 150 at 0003:0010.", none},
        {"the map fits the disk exactly",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 1773, 0}};
         },
         0, "Writing: E1M1.MAP", 1773},
        // A full disk: the write at the failing block stores what fits.
        {"full disk at byte 0",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 0, 0}};
         },
         101, "Runtime error 101 at 0003:0020.", 0},
        {"full disk at byte 300",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 300, 0}};
         },
         101, "Runtime error 101 at 0003:0020.", 300},
        {"full disk in the last, short block",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 1700, 0}};
         },
         101, "Runtime error 101 at 0003:0020.", 1700},
        // A refused write keeps the blocks before it, and no part of its own.
        {"a write refused at byte 256",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 256, 162}};
         },
         162, "Runtime error 162 at 0003:0020.", 256},
        {"a write refused at byte 1000",
         [](MemoryPlatform& d) {
             d.failWrite = {{"e1m1.map", 1000, 152}};
         },
         152, "Runtime error 152 at 0003:0020.", 896},
        {"closing the map fails", [](MemoryPlatform& d) { d.failClose["e1m1.map"] = 162; }, 162,
         "Runtime error 162 at 0003:0030.", 1773},
        // The fatal-error line cannot reach a full console either.
        {"the console fills before the report ends", [](MemoryPlatform& d) { d.consoleFailsAt = 40; }, 101, "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk = diskWithLevel();
        c.fault(disk);
        EXPECT_EQ(runOn(disk, tamroMain, {"e1m1"}), c.status);
        const std::string console = disk.console;
        if (c.lastLine.empty()) {
            EXPECT_EQ(console, reportText("E1M1", 4, 1, "E1M1.MAP").substr(0, 40));
        } else {
            ASSERT_GE(console.size(), 2u);
            const std::size_t start = console.rfind("\r\n", console.size() - 3);
            EXPECT_EQ(console.substr(start == std::string::npos ? 0 : start + 2), c.lastLine + "\r\n");
        }
        if (c.mapBytes == none) {
            EXPECT_EQ(disk.files.count("e1m1.map"), 0u);
        } else {
            ASSERT_EQ(disk.files.count("e1m1.map"), 1u);
            EXPECT_EQ(disk.files.at("e1m1.map"), whole.substr(0, c.mapBytes));
        }
        EXPECT_EQ(disk.files.at("e1m1.k_b"), diskWithLevel().files.at("e1m1.k_b")) << "the level was changed";
        EXPECT_EQ(disk.openCount(), 0u) << "a file was left open";
    }
}

// A map that cannot be created leaves the file of that name as it was.
TEST(FaultTable, ARefusedCreateKeepsTheOldMap) {
    for (const int number : {5, 150}) {
        SCOPED_TRACE(number);
        MemoryPlatform disk = diskWithLevel();
        disk.files["e1m1.map"] = "old contents\r\n";
        disk.failCreate["e1m1.map"] = number;
        EXPECT_EQ(runOn(disk, tamroMain, {"e1m1"}), number);
        EXPECT_EQ(disk.files.at("e1m1.map"), "old contents\r\n");
    }
}

// A console that takes no more bytes (a full device, a pipe whose reader has
// gone) or is not there at all, at every stage of a run: the number of the
// console's failure, unless a load error came first and keeps its own; the
// level files untouched and no map.
TEST(FaultTable, AFailedConsoleEndsTheRunAtEveryStage) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int fullStatus, absentStatus;
    };
    const std::vector<Case> cases{
        {"the report", {"e1m1"}, 101, 6},
        {"the refusal line", {}, 101, 6},
        {"the refusal of a name with a dot", {"e1m1.k_b"}, 101, 6},
        {"a load error", {"nolevel"}, 2, 2},
        {"a short brush file", {"short"}, 100, 100},
        {"a short entity file", {"late"}, 100, 100},
    };
    const auto level = [] {
        MemoryPlatform disk = diskWithLevel();
        const BrushRecord one = box({0, 0, 0}, {16, 16, 16}, 0, "wall1");
        const EntityRecord world = entity({R"("classname" "worldspawn")"});
        disk.files["short.k_b"] = brushFileBytes({one, one}).substr(0, 75);
        disk.files["short.k_e"] = entityFileBytes({world});
        disk.files["late.k_b"] = brushFileBytes({one});
        disk.files["late.k_e"] = entityFileBytes({world, world}).substr(0, 400);
        return disk;
    };
    for (const Case& c : cases) {
        for (const bool absent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (absent ? ", no standard output" : ", a full console"));
            MemoryPlatform disk = level();
            if (absent) {
                disk.noConsole = true;
            } else {
                disk.consoleFailsAt = 0;
            }
            EXPECT_EQ(runOn(disk, tamroMain, c.args), absent ? c.absentStatus : c.fullStatus);
            EXPECT_EQ(disk.files, level().files) << "a file was made or changed";
            EXPECT_EQ(disk.openCount(), 0u);
        }
    }
}

// Every hand-over but the last is a whole 128-byte block; every file is
// closed, and no two are ever open at once, so one free descriptor serves
// the whole run.
TEST(FaultTable, TheMapGoesOutIn128ByteBlocks) {
    MemoryPlatform disk = diskWithLevel();
    ASSERT_EQ(runOn(disk, tamroMain, {"e1m1"}), 0);
    ASSERT_EQ(disk.writes.size(), 14u);
    for (std::size_t i = 0; i + 1 < disk.writes.size(); ++i) EXPECT_EQ(disk.writes[i].asked, 128) << i;
    EXPECT_EQ(disk.writes.back().asked, 1773 - 13 * 128);
    EXPECT_EQ(disk.openCount(), 0u);
    EXPECT_EQ(disk.mostOpen, 1u);
    EXPECT_EQ(disk.closed, (std::vector<std::string>{"e1m1.k_b", "e1m1.k_e", "e1m1.map"}));
}

// On a disk that tells case apart, a map named as a level file in other
// letter case would be a new file, and a second candidate for the level's
// name from then on: refused with 5 before anything is created. Beside the
// level only; the same name in another folder is a map like any other.
TEST(FaultTable, AMapNamedAsALevelFileInOtherCaseIsRefused) {
    struct Case {
        const char* name;
        std::string folder;  // where the level is stored, in capitals
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"the entity file in lower case", "", {"e1m1", "e1m1.k_e"}, 5},
        {"the brush file in mixed case", "", {"e1m1", "E1m1.k_B"}, 5},
        {"typed as stored", "", {"E1M1", "e1m1.k_b"}, 5},
        {"in a folder", "maps/", {"maps/e1m1", "maps/e1m1.K_E"}, 5},
        {"another folder", "maps/", {"maps/e1m1", "e1m1.k_e"}, 0},
        {"another level's name", "", {"e1m1", "e1m2.k_e"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryPlatform level = diskWithLevel();
        MemoryPlatform disk;
        disk.files[c.folder + "E1M1.K_B"] = level.files.at("e1m1.k_b");
        disk.files[c.folder + "E1M1.K_E"] = level.files.at("e1m1.k_e");
        const auto before = disk.files;

        EXPECT_EQ(runOn(disk, tamroMain, c.args), c.status);
        if (c.status == 5) {
            EXPECT_TRUE(disk.console.ends_with("\r\nRuntime error 005 at 0003:0010.\r\n")) << disk.console;
            EXPECT_EQ(disk.files, before);
        } else {
            EXPECT_EQ(disk.files.at(c.args[1]), wholeMap());
        }
    }
}

}  // namespace
}  // namespace tamro::test
