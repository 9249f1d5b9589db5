// loadLevel on real files: counts, the records in file order, and the number
// and site of every failure, caught as the FatalError the driver would report.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

std::vector<BrushRecord> brushes(int count) {
    std::vector<BrushRecord> records;
    for (int i = 0; i < count; ++i) {
        // Every record different, so a slot out of order shows.
        records.push_back(BrushRecord{.centerX = static_cast<std::int16_t>(i),
                                      .centerY = static_cast<std::int16_t>(-i),
                                      .centerZ = 7,
                                      .halfExtentX = 16,
                                      .halfExtentY = static_cast<std::int16_t>(i % 100 + 1),
                                      .halfExtentZ = -8,
                                      .angleZ = real6(i % 360),
                                      .ownerEntity = static_cast<std::uint16_t>(i % 5),
                                      .texture = texture("t" + std::to_string(i))});
    }
    return records;
}

std::vector<EntityRecord> entities(int count) {
    std::vector<EntityRecord> records;
    for (int i = 0; i < count; ++i) {
        const std::string key = R"("id" ")" + std::to_string(i) + '"';
        EntityRecord record = entity({R"("classname" "light")", key});
        record.originFlag = static_cast<std::uint8_t>(i % 3);
        record.originX = static_cast<std::int16_t>(i * 3);
        records.push_back(record);
    }
    return records;
}

// The error loadLevel raises for `base`; a load that returns is a failure.
std::optional<FatalError> loadError(const fs::path& base) {
    try {
        (void)loadLevel(base.string());
    } catch (const FatalError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(LoadLevel, TablesHoldTheRecordsInFileOrder) {
    TempDir dir;
    const std::vector<BrushRecord> b = brushes(3);
    const std::vector<EntityRecord> e = entities(2);
    writeLevel(dir / "e1m1", b, e);

    const LevelData level = loadLevel((dir / "e1m1").string());

    EXPECT_EQ(level.brushCount(), 3u);
    EXPECT_EQ(level.entityCount(), 2u);
    EXPECT_TRUE(level.brushTable == b);
    EXPECT_TRUE(level.entityTable == e);
}

// The stored bytes come through unchanged; nothing is validated or fixed up:
// an owner of FF FF, a negative half-extent, length bytes above their room.
TEST(LoadLevel, StoredBytesAreTakenAsTheyAre) {
    TempDir dir;
    const std::string brush = unhex(
        "40 00 E0 FF 10 00 10 00 10 00 08 00  00 00 00 00 00 00  87 00 00 00 00 34"
        "  00 00 00 00 00 00  00 00  04 57 41 4C 4C AB AB AB AB AB AB AB AB AB AB AB AB AB");
    ASSERT_EQ(brush.size(), 50u);
    std::string odd(50, '\xFF');
    odd[6] = '\xF0';
    writeFile(dir / "x.k_b", brush + odd);
    std::string record(313, '\x5A');
    record.replace(0, 7, unhex("01 64 00 38 FF 18 00"));
    record[7 + 51 * 5] = '\xFF';
    writeFile(dir / "x.k_e", record);

    const LevelData level = loadLevel((dir / "x").string());

    ASSERT_EQ(level.brushCount(), 2u);
    ASSERT_EQ(level.entityCount(), 1u);
    EXPECT_EQ(hex(encodeBrush(level.brushTable[0])), hex(brush));
    EXPECT_EQ(hex(encodeBrush(level.brushTable[1])), hex(odd));
    EXPECT_EQ(hex(encodeEntity(level.entityTable[0])), hex(record));
}

TEST(LoadLevel, CountsAtAndBeyondTheTableCapacity) {
    struct Case {
        int brushes;
        int entities;
    };
    const Case cases[] = {{1, 1}, {651, 101}, {652, 102}, {700, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.brushes) + " brushes, " + std::to_string(c.entities) + " entities");
        TempDir dir;
        const std::vector<BrushRecord> b = brushes(c.brushes);
        const std::vector<EntityRecord> e = entities(c.entities);
        writeLevel(dir / "big", b, e);

        const LevelData level = loadLevel((dir / "big").string());

        EXPECT_EQ(level.brushCount(), static_cast<std::size_t>(c.brushes));
        EXPECT_EQ(level.entityCount(), static_cast<std::size_t>(c.entities));
        EXPECT_TRUE(level.brushTable == b);
        EXPECT_TRUE(level.entityTable == e);
    }
}

// The extensions are appended in lower case whatever the case of the name.
#ifndef _WIN32  // a file system that tells case apart
TEST(LoadLevel, UpperCaseBaseNameOpensLowerCaseExtensions) {
    TempDir dir;
    writeLevel(dir / "HALL", brushes(2), entities(1));
    ASSERT_TRUE(fs::exists(dir / "HALL.k_b"));
    ASSERT_FALSE(fs::exists(dir / "HALL.K_B"));

    const LevelData level = loadLevel((dir / "HALL").string());

    EXPECT_EQ(level.brushCount(), 2u);
    EXPECT_EQ(level.entityCount(), 1u);
}
#endif

// Every prefix of a file of three records: whole records load, anything else
// is a short read at that file's site.
TEST(LoadLevel, EveryPrefixOfEitherFile) {
    struct Case {
        const char* name;
        bool brushSide;
        std::size_t recordSize;
        Site shortRead;
    };
    const Case cases[] = {
        {"brush file", true, 50, Site::BrushShortRead},
        {"entity file", false, 313, Site::EntityShortRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string full = c.brushSide ? brushFileBytes(brushes(3)) : entityFileBytes(entities(3));
        ASSERT_EQ(full.size(), 3 * c.recordSize);
        writeFile(dir / (c.brushSide ? "p.k_e" : "p.k_b"),
                  c.brushSide ? entityFileBytes(entities(1)) : brushFileBytes(brushes(1)));
        const fs::path cut = dir / (c.brushSide ? "p.k_b" : "p.k_e");
        for (std::size_t length = 0; length <= full.size(); ++length) {
            SCOPED_TRACE("length " + std::to_string(length));
            writeFile(cut, std::string_view(full).substr(0, length));
            if (length > 0 && length % c.recordSize == 0) {
                const LevelData level = loadLevel((dir / "p").string());
                EXPECT_EQ(c.brushSide ? level.brushCount() : level.entityCount(), length / c.recordSize);
                EXPECT_EQ(c.brushSide ? level.entityCount() : level.brushCount(), 1u);
            } else {
                const std::optional<FatalError> error = loadError(dir / "p");
                ASSERT_TRUE(error.has_value());
                EXPECT_EQ(error->number, 100);
                EXPECT_EQ(error->site, c.shortRead);
            }
        }
    }
}

enum class Kind { Missing, Bytes, Fifo, Directory };

struct Input {
    Kind kind;
    std::string bytes;
};

void place(const fs::path& path, const Input& input) {
    switch (input.kind) {
        case Kind::Missing:
            break;
        case Kind::Bytes:
            writeFile(path, input.bytes);
            break;
        case Kind::Fifo:
#ifndef _WIN32
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
#endif
            break;
        case Kind::Directory:
            fs::create_directory(path);
            break;
    }
}

TEST(LoadLevel, FailuresCarryTheirNumberAndSite) {
    const Input good{Kind::Bytes, brushFileBytes(brushes(2))};
    const Input goodEntities{Kind::Bytes, entityFileBytes(entities(2))};
    const Input missing{Kind::Missing, {}};
    const Input fifo{Kind::Fifo, {}};
    const Input folder{Kind::Directory, {}};
    const Input empty{Kind::Bytes, ""};
    const Input brushes120{Kind::Bytes, good.bytes + std::string(20, '\0')};
    const Input entities413{Kind::Bytes, goodEntities.bytes.substr(0, 313) + std::string(100, '\0')};
    struct Case {
        const char* name;
        std::string base;  // relative to the temporary directory
        Input brush;
        Input entity;
        int number;
        Site site;
    };
    // A FIFO would be refused at its own site if opened, so a brush failure
    // beside a FIFO entity file shows the entity file was left alone.
    const Case cases[] = {
        {"brush file missing", "m", missing, goodEntities, 2, Site::BrushOpen},
#ifndef _WIN32
        {"brush file missing, entity file a FIFO", "m", missing, fifo, 2, Site::BrushOpen},
#endif
        {"entity file missing", "m", good, missing, 2, Site::EntityOpen},
        {"missing directory", "nodir/m", missing, missing, 3, Site::BrushOpen},
        {"file used as a directory", "file/m", missing, missing, 3, Site::BrushOpen},
        {"brush file is a directory", "m", folder, goodEntities, 5, Site::BrushOpen},
        {"entity file is a directory", "m", good, folder, 5, Site::EntityOpen},
#ifndef _WIN32
        {"brush file is a FIFO", "m", fifo, goodEntities, 5, Site::BrushNotRegular},
        {"entity file is a FIFO", "m", good, fifo, 5, Site::EntityNotRegular},
#endif
        {"empty brush file", "m", empty, goodEntities, 100, Site::BrushShortRead},
        {"empty brush file, entity file missing", "m", empty, missing, 100, Site::BrushShortRead},
#ifndef _WIN32
        {"empty brush file, entity file a FIFO", "m", empty, fifo, 100, Site::BrushShortRead},
        {"brush file of 120 bytes", "m", brushes120, fifo, 100, Site::BrushShortRead},
#endif
        {"empty entity file", "m", good, empty, 100, Site::EntityShortRead},
        {"entity file of 413 bytes", "m", good, entities413, 100, Site::EntityShortRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "file", "a file, not a directory");
        place(dir / (c.base + ".k_b"), c.brush);
        place(dir / (c.base + ".k_e"), c.entity);

        const std::optional<FatalError> error = loadError(dir / c.base);

        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number, c.number);
        EXPECT_EQ(error->site, c.site);
    }
}

// Both files are closed when loadLevel returns, and also when it fails: a
// caller that goes on (as these tests do) must not run out of descriptors.
// Seen through the platform double, which counts what is open.
TEST(LoadLevel, LeavesNoFileOpen) {
    MemoryPlatform disk;
    disk.files["ok.k_b"] = brushFileBytes(brushes(2));
    disk.files["ok.k_e"] = entityFileBytes(entities(2));
    disk.files["short.k_b"] = std::string(75, '\0');
    disk.files["short.k_e"] = entityFileBytes(entities(1));
    disk.files["late.k_b"] = brushFileBytes(brushes(1));
    disk.files["late.k_e"] = std::string(10, '\0');
    disk.files["device.k_b"] = "";
    disk.devices.insert("device.k_b");
    disk.files["badclose.k_b"] = brushFileBytes(brushes(1));
    disk.files["badclose.k_e"] = entityFileBytes(entities(1));
    disk.failClose["badclose.k_e"] = 162;
    const platform::UsePlatform scope(disk);

    (void)loadLevel("ok");
    EXPECT_EQ(disk.openCount(), 0u) << "after a successful load";
    for (const char* base : {"short", "late", "device", "absent", "badclose"}) {
        SCOPED_TRACE(base);
        ASSERT_TRUE(loadError(base).has_value());
        EXPECT_EQ(disk.openCount(), 0u);
    }
    EXPECT_EQ(disk.mostOpen, 1u) << "the two files are read one after the other";
}

}  // namespace
}  // namespace tamro::test
