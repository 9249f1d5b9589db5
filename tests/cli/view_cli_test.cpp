// The tamro-view program as a user runs it: in a temporary folder, its
// stdout bytes, exit status and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

void copyExample(const fs::path& dir, const std::string& base) {
    tamro::test::copyExample(dir / (base + ".k_b"), dir / (base + ".k_e"));
}

// The names of every file below `dir`, in order.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : filesIn(dir)) names.push_back(name);
    return names;
}

const char* const ExampleSummary = ": 10 brushes, 4 entities, 0 findings\r\n";

TEST(ViewProgram, LinesStatusAndFiles) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::vector<std::string> args;
        std::string out;
        int status;
        std::vector<std::string> files;  // every file afterwards
    };
    const auto example = [](const fs::path& dir) { copyExample(dir, "e1m1"); };
    const std::vector<Case> cases{
        {"a level",
         example,
         {"e1m1"},
         std::string("e1m1.svg") + ExampleSummary,
         0,
         {"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
        {"a level file's name",
         example,
         {"e1m1.K_B"},
         std::string("e1m1.svg") + ExampleSummary,
         0,
         {"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
        {"named after OUT",
         example,
         {"e1m1", "hall.map"},
         std::string("hall.svg") + ExampleSummary,
         0,
         {"e1m1.k_b", "e1m1.k_e", "hall.svg"}},
#ifndef _WIN32  // symbolic links are POSIX's
        {"the drawing would take the level's place",
         [](const fs::path& dir) {
             copyExample(dir, "e1m1");
             fs::create_symlink("e1m1.k_e", dir / "e1m1.svg");
         },
         {"e1m1"},
         "e1m1.svg: access denied, or it would take the place of a level file\r\nRuntime error 005 at 0005:0010.\r\n",
         5,
         {"e1m1.k_b", "e1m1.k_e", "e1m1.svg"}},
#endif
        {"no level",
         [](const fs::path&) {},
         {"e1m1"},
         "e1m1.k_b: not found\r\nRuntime error 002 at 0001:0010.\r\n",
         2,
         {}},
        // A folder: a card per level, DOS-era capitals too; the page is
        // written even though one level cannot be read.
        {"a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "maps");
             tamro::test::copyExample(dir / "maps/E2M1.K_B", dir / "maps/E2M1.k_e");
             copyExample(dir / "maps", "e1m1");
             writeFile(dir / "maps/cut.k_b", std::string(60, '\0'));
             writeFile(dir / "maps/cut.k_e", entityFileBytes({entity({})}));
         },
         {"maps"},
         "maps/cut: Runtime error 100 at 0001:0024.\r\n"
         "maps/e1m1.svg: 10 brushes, 4 entities, 0 findings\r\n"
         "maps/E2M1.svg: 10 brushes, 4 entities, 0 findings\r\n"
         "maps/index.html: 3 levels\r\n",
         1,
         {"maps/E2M1.K_B", "maps/E2M1.k_e", "maps/E2M1.svg", "maps/cut.k_b", "maps/cut.k_e", "maps/e1m1.k_b",
          "maps/e1m1.k_e", "maps/e1m1.svg", "maps/index.html"}},
#ifndef _WIN32
        {"the page would take a level's place",
         [](const fs::path& dir) {
             fs::create_directory(dir / "maps");
             copyExample(dir / "maps", "e1m1");
             fs::create_symlink("e1m1.k_b", dir / "maps/index.html");
         },
         {"maps"},
         "maps/e1m1.svg: 10 brushes, 4 entities, 0 findings\r\nRuntime error 005 at 0005:0110.\r\n",
         5,
         {"maps/e1m1.k_b", "maps/e1m1.k_e", "maps/e1m1.svg", "maps/index.html"}},
#endif
        // A folder named as the level beside it: the name is the level's,
        // the name with its separator the folder's.
        {"a level beside a folder of its name",
         [](const fs::path& dir) {
             copyExample(dir, "E1M1");
             fs::create_directory(dir / "e1m1");
             copyExample(dir / "e1m1", "hall");
         },
         {"e1m1"},
         std::string("e1m1.svg") + ExampleSummary,
         0,
         {"E1M1.k_b", "E1M1.k_e", "e1m1.svg", "e1m1/hall.k_b", "e1m1/hall.k_e"}},
        {"the folder beside a level of its name",
         [](const fs::path& dir) {
             copyExample(dir, "e1m1");
             fs::create_directory(dir / "e1m1");
             copyExample(dir / "e1m1", "hall");
         },
         {"e1m1/"},
         "e1m1/hall.svg: 10 brushes, 4 entities, 0 findings\r\ne1m1/index.html: 1 level\r\n",
         0,
         {"e1m1.k_b", "e1m1.k_e", "e1m1/hall.k_b", "e1m1/hall.k_e", "e1m1/hall.svg", "e1m1/index.html"}},
        {"an empty folder",
         [](const fs::path& dir) { fs::create_directory(dir / "maps"); },
         {"maps/"},
         "maps/index.html: 0 levels\r\n",
         0,
         {"maps/index.html"}},
        {"the version", [](const fs::path&) {}, {"--version"}, "tamro-view " TAMRO_VERSION "\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.setUp(dir.path());
        const RunResult run = runBuilt(TAMRO_VIEW_BINARY, dir.path(), c.args);
        EXPECT_EQ(printable(run.out, true), printable(c.out, true));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(namesIn(dir.path()), c.files);
    }
}

// The folder page names each level with its counts and links its drawing;
// the unreadable one shows its error line and what the number means.
TEST(ViewProgram, FolderPageCards) {
    TempDir dir;
    copyExample(dir.path(), "e1m1");
    writeFile(dir / "cut.k_b", std::string(49, '\0'));
    writeFile(dir / "cut.k_e", entityFileBytes({entity({})}));
    ASSERT_EQ(runBuilt(TAMRO_VIEW_BINARY, dir.path(), {"."}).status, 1);
    const std::string page = readFile(dir / "index.html");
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
