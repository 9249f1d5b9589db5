// Paths split and joined as the platform has them: '/' alone on POSIX,
// where a backslash is part of a name; '/', '\' and a drive's ':' on Windows.
#include <gtest/gtest.h>

#include <string>

#include "base/path.h"

namespace tamro {
namespace {

#ifdef _WIN32
constexpr bool Windows = true;
#else
constexpr bool Windows = false;
#endif

TEST(Path, FolderPartAndJoin) {
    struct Case {
        std::string path;
        std::size_t folderPart, windowsFolderPart;
    };
    const Case splits[] = {
        {"e1m1", 0, 0},   {"maps/e1m1", 5, 5}, {"/e1m1", 1, 1},  {"maps//e1m1", 6, 6}, {"maps\\e1m1", 0, 5},
        {"C:e1m1", 0, 2}, {"a\\b/c", 4, 4},    {"a/b\\c", 2, 4}, {"maps/", 5, 5},      {"", 0, 0},
    };
    for (const Case& c : splits) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderPartLength(c.path), Windows ? c.windowsFolderPart : c.folderPart);
    }
    struct Join {
        std::string folder, name, joined, windowsJoined;
    };
    const Join joins[] = {
        {"", "e1m1.svg", "e1m1.svg", "e1m1.svg"},
        {"maps", "e1m1.svg", "maps/e1m1.svg", "maps/e1m1.svg"},
        {"maps/", "e1m1.svg", "maps/e1m1.svg", "maps/e1m1.svg"},
        {"/", "e1m1.svg", "/e1m1.svg", "/e1m1.svg"},
        // Typed with backslashes alone, a Windows folder keeps them.
        {"C:\\levels\\maps", "e1m1.svg", "C:\\levels\\maps/e1m1.svg", "C:\\levels\\maps\\e1m1.svg"},
        {"maps\\", "e1m1.svg", "maps\\/e1m1.svg", "maps\\e1m1.svg"},
        {"C:\\levels/maps", "e1m1.svg", "C:\\levels/maps/e1m1.svg", "C:\\levels/maps/e1m1.svg"},
        {"C:", "*", "C:/*", "C:*"},
    };
    for (const Join& j : joins) {
        SCOPED_TRACE(j.folder);
        EXPECT_EQ(pathIn(j.folder, j.name), Windows ? j.windowsJoined : j.joined);
    }
}

}  // namespace
}  // namespace tamro
