// What tamro-check says of a level tamro cannot open for writing, in-process
// through the platform double: a read-only file, which chmod mends, and a
// read-only file system (a CD, a mounted archive), where only a copy helps.
// Each line names the status and location that tamro itself ends with.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/run.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"

namespace tamro::test {
namespace {

MemoryPlatform diskWithLevel() {
    MemoryPlatform disk;
    disk.files["e1m1.k_b"] = brushFileBytes({box({0, 0, 0}, {16, 16, 16}, 0, "wall1")});
    disk.files["e1m1.k_e"] = entityFileBytes({entity({R"("classname" "worldspawn")"})});
    return disk;
}

TEST(CheckReadOnly, TellsAReadOnlyFileFromAReadOnlyFileSystem) {
    const std::string fileSystem =
        ": on a read-only file system (a CD, a mounted archive): tamro opens the level for writing too and ends"
        " with runtime error 150 at ";
    const std::string file = ": read-only: tamro opens the level for writing too and ends with runtime error 005 at ";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> readOnly;  // file, the number opening it for writing gives
        std::string checkOut;
        std::string tamroLast;  // tamro's last line on the same disk
    };
    const std::vector<Case> cases{
        {"writable", {}, "e1m1: no findings in 1 brush and 1 entity\r\n", "Writing: E1M1.MAP\r\n"},
        {"both files on a read-only file system",
         {{"e1m1.k_b", 150}, {"e1m1.k_e", 150}},
         "e1m1.k_b" + fileSystem +
             "0001:0010; copy the level to a writable folder and convert it there\r\n"
             "e1m1.k_e" +
             fileSystem +
             "0001:0110; copy the level to a writable folder and convert it there\r\n"
             "e1m1: 2 findings in 1 brush and 1 entity\r\n",
         "Runtime error 150 at 0001:0010.\r\n"},
        {"a read-only entity file",
         {{"e1m1.k_e", 5}},
         "e1m1.k_e" + file +
             "0001:0110; make the file writable (chmod u+w e1m1.k_e, on Windows attrib -r e1m1.k_e) or copy the"
             " level to a writable folder\r\n"
             "e1m1: 1 finding in 1 brush and 1 entity\r\n",
         "Runtime error 005 at 0001:0110.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform check = diskWithLevel();
        for (const auto& [name, number] : c.readOnly) check.failReadWrite[name] = number;
        EXPECT_EQ(runOn(check, checkMain, {"e1m1"}), c.readOnly.empty() ? 0 : 1);
        EXPECT_EQ(check.console, c.checkOut);
        EXPECT_EQ(check.openCount(), 0u);
        EXPECT_EQ(check.files, diskWithLevel().files);  // nothing written, nothing changed

        MemoryPlatform convert = diskWithLevel();
        for (const auto& [name, number] : c.readOnly) convert.failReadWrite[name] = number;
        runOn(convert, tamroMain, {"e1m1"});
        EXPECT_TRUE(convert.console.ends_with(c.tamroLast)) << convert.console;
    }
}

}  // namespace
}  // namespace tamro::test
