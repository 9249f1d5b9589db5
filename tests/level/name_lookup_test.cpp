// Level files named in other letter case (levels copied from old disks):
// found when exactly one such name is there, error 2 as before otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "level/loader.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

// Two levels that differ in every record, so the file read shows.
const std::vector<BrushRecord> BrushesA{BrushRecord{.halfExtentX = 8, .texture = texture("a")}};
const std::vector<BrushRecord> BrushesB{BrushRecord{.halfExtentX = 9, .texture = texture("b")},
                                        BrushRecord{.halfExtentY = 2, .texture = texture("b2")}};
const std::vector<EntityRecord> EntitiesA{entity({R"("classname" "worldspawn")"})};
const std::vector<EntityRecord> EntitiesB{entity({R"("classname" "light")"}), entity({R"("x" "y")"})};

struct File {
    std::string path;
    bool levelA;  // A's records, else B's
};

struct Case {
    const char* name;
    std::vector<File> files;
    std::string base;
    std::optional<bool> loadsA;  // nullopt: the load fails with `number` at `site`
    int number = 0;
    Site site = Site::BrushOpen;
};

void writeFiles(const fs::path& dir, const std::vector<File>& files) {
    for (const File& file : files) {
        const fs::path path = dir / file.path;
        fs::create_directories(path.parent_path());
        const char last = file.path.back();
        const bool brushFile = last == 'b' || last == 'B';
        writeFile(path, brushFile ? brushFileBytes(file.levelA ? BrushesA : BrushesB)
                                  : entityFileBytes(file.levelA ? EntitiesA : EntitiesB));
    }
}

TEST(NameLookup, OneNameApartFromCaseIsTaken) {
    const std::vector<Case> cases{
        {"capitals, typed in lower case", {{"E1M1.K_B", true}, {"E1M1.K_E", true}}, "e1m1", true},
        {"capitals, typed so", {{"E1M1.K_B", true}, {"E1M1.K_E", true}}, "E1M1", true},
        {"mixed case", {{"e1M1.k_B", true}, {"E1m1.K_e", true}}, "e1m1", true},
        {"only one file in other case", {{"E1M1.K_B", true}, {"e1m1.k_e", true}}, "e1m1", true},
        {"in a folder", {{"maps/E1M1.K_B", true}, {"maps/E1M1.K_E", true}}, "maps/e1m1", true},
        // The name as typed comes first; no other is looked for.
        {"the exact name wins",
         {{"e1m1.k_b", true}, {"E1M1.K_B", false}, {"e1m1.k_e", true}, {"E1M1.K_E", false}},
         "e1m1",
         true},
        // Typed as neither: both are candidates.
        {"both cases stored, typed as neither",
         {{"e1m1.k_b", true}, {"E1M1.K_B", false}, {"e1m1.k_e", true}, {"E1M1.K_E", false}},
         "E1M1",
         std::nullopt,
         errnum::FileNotFound,
         Site::BrushOpen},
        {"two candidates",
         {{"E1M1.K_B", true}, {"e1m1.K_B", true}, {"E1M1.K_E", true}},
         "e1m1",
         std::nullopt,
         errnum::FileNotFound,
         Site::BrushOpen},
        {"two entity candidates",
         {{"E1M1.K_B", true}, {"E1M1.K_E", true}, {"E1M1.k_e", true}},
         "e1m1",
         std::nullopt,
         errnum::FileNotFound,
         Site::EntityOpen},
        {"no entity file in any case",
         {{"E1M1.K_B", true}},
         "e1m1",
         std::nullopt,
         errnum::FileNotFound,
         Site::EntityOpen},
        {"more than case differs",
         {{"E1M1X.K_B", true}, {"E1M1_.K_E", true}},
         "e1m1",
         std::nullopt,
         errnum::FileNotFound,
         Site::BrushOpen},
        // The folder is looked for as typed: its own case is never changed.
        {"folder in other case",
         {{"maps/E1M1.K_B", true}, {"maps/E1M1.K_E", true}},
         "Maps/e1m1",
         std::nullopt,
         errnum::PathNotFound,
         Site::BrushOpen},
        // Only a..z and A..Z: bytes 0xC0 and 0xE0 are different names.
        {"letters beyond ASCII",
         {{"\xC0.k_b", true}, {"\xC0.k_e", true}},
         "\xE0",
         std::nullopt,
         errnum::FileNotFound,
         Site::BrushOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFiles(dir.path(), c.files);
        try {
            const LevelData level = loadLevel((dir / c.base).string());
            ASSERT_TRUE(c.loadsA.has_value()) << "loaded";
            EXPECT_EQ(level.brushTable, *c.loadsA ? BrushesA : BrushesB);
            EXPECT_EQ(level.entityTable, *c.loadsA ? EntitiesA : EntitiesB);
        } catch (const FatalError& error) {
            ASSERT_FALSE(c.loadsA.has_value()) << "failed with " << error.number;
            EXPECT_EQ(error.number, c.number);
            EXPECT_EQ(error.site, c.site);
        }
    }
}

// A failure on the file found is its own, at the usual site.
TEST(NameLookup, TheFileFoundFailsOnItsOwn) {
    TempDir dir;
    writeFile(dir / "E1M1.K_B", std::string(49, '\0'));
    writeFile(dir / "E1M1.K_E", entityFileBytes(EntitiesA));
    try {
        (void)loadLevel((dir / "e1m1").string());
        ADD_FAILURE() << "loaded";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.number, errnum::ShortRead);
        EXPECT_EQ(error.site, Site::BrushShortRead);
    }
}

// Only regular files are candidates: a folder named like the level is passed
// over, alone (the level is missing) and beside the real file (it is found).
TEST(NameLookup, AFolderIsNoCandidate) {
    TempDir dir;
    fs::create_directory(dir / "E1M1.K_B");
    writeFile(dir / "E1M1.K_E", entityFileBytes(EntitiesA));
    try {
        (void)loadLevel((dir / "e1m1").string());
        ADD_FAILURE() << "loaded";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.number, errnum::FileNotFound);
        EXPECT_EQ(error.site, Site::BrushOpen);
    }
    writeFile(dir / "e1M1.k_B", std::string(50, '\0'));
    const LevelData level = loadLevel((dir / "e1m1").string());
    EXPECT_EQ(level.brushCount(), 1u);
    ASSERT_EQ(level.sourceFiles.size(), 2u);
    EXPECT_EQ(level.sourceFiles[0].name, (dir / "e1M1.k_B").string());
    EXPECT_EQ(level.sourceFiles[1].name, (dir / "E1M1.K_E").string());
}

// Where the system opens a name in any case (Windows), the files read are
// named as the directory spells them, so that findings name E1M1.K_B and
// not the e1m1.k_b typed; a name listed as it is, or matched by two files
// or by none, stays as it is.
TEST(NameLookup, NamesOnDiskAsTheDirectorySpellsThem) {
    MemoryPlatform disk;
    for (const char* name : {"maps/TYP7.K_B", "maps/TYP7.K_E", "e1m1.k_b", "TWO.K_B", "Two.k_b"}) disk.files[name] = "";
    const platform::UsePlatform scope(disk);
    const struct {
        const char* opened;
        const char* named;
    } cases[] = {
        {"maps/typ7.k_b", "maps/TYP7.K_B"}, {"maps/Typ7.k_E", "maps/TYP7.K_E"},
        {"e1m1.k_b", "e1m1.k_b"},           {"two.k_b", "two.k_b"},
        {"none.k_e", "none.k_e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        LevelData level;
        level.sourceFiles.push_back(SourceFile{c.opened, {}});
        takeNamesOnDisk(level);
        EXPECT_EQ(level.sourceFiles[0].name, c.named);
    }
}

}  // namespace
}  // namespace tamro::test
