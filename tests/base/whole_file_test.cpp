// A file written whole: each failure ends with its number at the file's own
// site, and leaves no file open behind it, so that a run which goes on
// after the error (a folder of drawings) does not run out of descriptors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "support/memory_platform.h"

namespace tamro::test {
namespace {

constexpr WholeFileSites Sites{Site::ViewCreate, Site::ViewWrite, Site::ViewClose};

TEST(WholeFile, EveryFailureClosesTheFile) {
    struct Case {
        const char* name;
        std::function<void(MemoryPlatform&)> fault;
        int number;  // 0: written
        Site site;
        std::string stored;  // what the file holds afterwards
    };
    const std::string bytes(70000, 'x');  // two pieces
    const std::vector<Case> cases{
        {"written", [](MemoryPlatform&) {}, 0, Site::ViewClose, bytes},
        {"a refused write",
         [](MemoryPlatform& d) {
             d.failWrite = {{"out.svg", 10, 162}};
         },
         162, Site::ViewWrite, ""},
        {"a full disk in the second piece",
         [](MemoryPlatform& d) {
             d.failWrite = {{"out.svg", 65600, 0}};
         },
         101, Site::ViewWrite, bytes.substr(0, 65600)},
        {"a failed close", [](MemoryPlatform& d) { d.failClose["out.svg"] = 162; }, 162, Site::ViewClose, bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        c.fault(disk);
        const platform::UsePlatform scope(disk);
        try {
            writeWholeFile("out.svg", bytes, Sites);
            EXPECT_EQ(c.number, 0);
        } catch (const FatalError& error) {
            EXPECT_EQ(error.number, c.number);
            EXPECT_EQ(error.site, c.site);
        }
        EXPECT_EQ(disk.files.at("out.svg"), c.stored);
        EXPECT_EQ(disk.openCount(), 0u);
        EXPECT_EQ(disk.closed, std::vector<std::string>{"out.svg"}) << "closed once";
    }
}

}  // namespace
}  // namespace tamro::test
