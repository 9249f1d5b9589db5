// loadLevel through the platform double: counts, the records in file order,
// the number and site of every failure it decides, caught as the FatalError
// the driver would report, and which files it opened. The numbers the
// system's own reasons give (a missing folder, a folder, a FIFO, a link
// loop) are the binary's, in tests/cli/cli_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "level/loader.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"

namespace tamro::test {
namespace {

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
std::optional<FatalError> loadError(const std::string& base) {
    try {
        (void)loadLevel(base);
    } catch (const FatalError& error) {
        return error;
    }
    return std::nullopt;
}

// A disk holding base.k_b and base.k_e with these records.
MemoryPlatform diskWith(const std::vector<BrushRecord>& b, const std::vector<EntityRecord>& e,
                        const std::string& base = "e1m1") {
    MemoryPlatform disk;
    disk.files[base + ".k_b"] = brushFileBytes(b);
    disk.files[base + ".k_e"] = entityFileBytes(e);
    return disk;
}

TEST(LoadLevel, TablesHoldTheRecordsInFileOrder) {
    const std::vector<BrushRecord> b = brushes(3);
    const std::vector<EntityRecord> e = entities(2);
    MemoryPlatform disk = diskWith(b, e);
    const platform::UsePlatform scope(disk);

    const LevelData level = loadLevel("e1m1");

    EXPECT_EQ(level.brushCount(), 3u);
    EXPECT_EQ(level.entityCount(), 2u);
    EXPECT_TRUE(level.brushTable == b);
    EXPECT_TRUE(level.entityTable == e);
    EXPECT_EQ(disk.closed, (std::vector<std::string>{"e1m1.k_b", "e1m1.k_e"})) << "each read once, in this order";
}

// The stored bytes come through unchanged; nothing is validated or fixed up:
// an owner of FF FF, a negative half-extent, length bytes above their room.
TEST(LoadLevel, StoredBytesAreTakenAsTheyAre) {
    const std::string brush = unhex(
        "40 00 E0 FF 10 00 10 00 10 00 08 00  00 00 00 00 00 00  87 00 00 00 00 34"
        "  00 00 00 00 00 00  00 00  04 57 41 4C 4C AB AB AB AB AB AB AB AB AB AB AB AB AB");
    ASSERT_EQ(brush.size(), 50u);
    std::string odd(50, '\xFF');
    odd[6] = '\xF0';
    std::string record(313, '\x5A');
    record.replace(0, 7, unhex("01 64 00 38 FF 18 00"));
    record[7 + 51 * 5] = '\xFF';
    MemoryPlatform disk;
    disk.files["x.k_b"] = brush + odd;
    disk.files["x.k_e"] = record;
    const platform::UsePlatform scope(disk);

    const LevelData level = loadLevel("x");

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
        const std::vector<BrushRecord> b = brushes(c.brushes);
        const std::vector<EntityRecord> e = entities(c.entities);
        MemoryPlatform disk = diskWith(b, e, "big");
        const platform::UsePlatform scope(disk);

        const LevelData level = loadLevel("big");

        EXPECT_EQ(level.brushCount(), static_cast<std::size_t>(c.brushes));
        EXPECT_EQ(level.entityCount(), static_cast<std::size_t>(c.entities));
        EXPECT_TRUE(level.brushTable == b);
        EXPECT_TRUE(level.entityTable == e);
    }
}

// The extensions are appended in lower case whatever the case of the name:
// beside files of the same names in capitals, which hold another level.
TEST(LoadLevel, UpperCaseBaseNameOpensLowerCaseExtensions) {
    MemoryPlatform disk = diskWith(brushes(2), entities(1), "HALL");
    disk.files["HALL.K_B"] = brushFileBytes(brushes(3));
    disk.files["HALL.K_E"] = entityFileBytes(entities(3));
    const platform::UsePlatform scope(disk);

    const LevelData level = loadLevel("HALL");

    EXPECT_EQ(level.brushCount(), 2u);
    EXPECT_EQ(level.entityCount(), 1u);
    EXPECT_EQ(disk.closed, (std::vector<std::string>{"HALL.k_b", "HALL.k_e"}));
}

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
        const std::string full = c.brushSide ? brushFileBytes(brushes(3)) : entityFileBytes(entities(3));
        ASSERT_EQ(full.size(), 3 * c.recordSize);
        MemoryPlatform disk = diskWith(brushes(1), entities(1), "p");
        const platform::UsePlatform scope(disk);
        std::string& cut = disk.files[c.brushSide ? "p.k_b" : "p.k_e"];
        for (std::size_t length = 0; length <= full.size(); ++length) {
            SCOPED_TRACE("length " + std::to_string(length));
            cut = full.substr(0, length);
            if (length > 0 && length % c.recordSize == 0) {
                const LevelData level = loadLevel("p");
                EXPECT_EQ(c.brushSide ? level.brushCount() : level.entityCount(), length / c.recordSize);
                EXPECT_EQ(c.brushSide ? level.entityCount() : level.brushCount(), 1u);
            } else {
                const std::optional<FatalError> error = loadError("p");
                ASSERT_TRUE(error.has_value());
                EXPECT_EQ(error->number, 100);
                EXPECT_EQ(error->site, c.shortRead);
            }
        }
    }
}

// What a level file is, on the double's disk.
struct Input {
    enum Kind { Missing, Bytes, Device, Refused } kind;
    std::string bytes;  // Bytes: the file's bytes; Refused: the open fails with `number`
    int number = 0;
};

void place(MemoryPlatform& disk, const std::string& name, const Input& input) {
    switch (input.kind) {
        case Input::Missing:
            break;
        case Input::Bytes:
            disk.files[name] = input.bytes;
            break;
        case Input::Device:  // a FIFO or a device: no size, perhaps never an end
            disk.files[name] = "";
            disk.devices.insert(name);
            break;
        case Input::Refused:
            disk.files[name] = brushFileBytes(brushes(1));
            disk.failOpen[name] = input.number;
            break;
    }
}

// The brush file is read to its end before the entity file is opened, so a
// failure of the brush file leaves the entity file unopened, whatever it is.
TEST(LoadLevel, FailuresCarryTheirNumberAndSite) {
    const Input good{Input::Bytes, brushFileBytes(brushes(2))};
    const Input goodEntities{Input::Bytes, entityFileBytes(entities(2))};
    const Input missing{Input::Missing, {}};
    const Input device{Input::Device, {}};
    const Input empty{Input::Bytes, ""};
    const Input brushes120{Input::Bytes, good.bytes + std::string(20, '\0')};
    const Input entities413{Input::Bytes, goodEntities.bytes.substr(0, 313) + std::string(100, '\0')};
    const Input brushes49{Input::Bytes, good.bytes.substr(0, 49)};
    const Input entities312{Input::Bytes, goodEntities.bytes.substr(0, 312)};
    const Input refused3{Input::Refused, "", 3};
    const Input refused5{Input::Refused, "", 5};
    const Input refused150{Input::Refused, "", 150};
    struct Case {
        const char* name;
        Input brush;
        Input entity;
        int number;
        Site site;
    };
    const Case cases[] = {
        {"brush file missing", missing, goodEntities, 2, Site::BrushOpen},
        {"brush file missing, entity file a device", missing, device, 2, Site::BrushOpen},
        {"both files missing", missing, missing, 2, Site::BrushOpen},
        {"entity file missing", good, missing, 2, Site::EntityOpen},
        // Any other reason the open gives is kept, at the open's site.
        {"brush file refused with 3", refused3, goodEntities, 3, Site::BrushOpen},
        {"brush file refused with 5", refused5, device, 5, Site::BrushOpen},
        {"entity file refused with 5", good, refused5, 5, Site::EntityOpen},
        {"entity file refused with 150", good, refused150, 150, Site::EntityOpen},
        {"brush file a device", device, goodEntities, 5, Site::BrushNotRegular},
        {"brush file a device, entity file a device", device, device, 5, Site::BrushNotRegular},
        {"entity file a device", good, device, 5, Site::EntityNotRegular},
        {"empty brush file", empty, goodEntities, 100, Site::BrushShortRead},
        {"empty brush file, entity file missing", empty, missing, 100, Site::BrushShortRead},
        {"empty brush file, entity file a device", empty, device, 100, Site::BrushShortRead},
        {"brush file of 49 bytes", brushes49, goodEntities, 100, Site::BrushShortRead},
        {"brush file of 120 bytes, entity file a device", brushes120, device, 100, Site::BrushShortRead},
        {"empty entity file", good, empty, 100, Site::EntityShortRead},
        {"entity file of 312 bytes", good, entities312, 100, Site::EntityShortRead},
        {"entity file of 413 bytes", good, entities413, 100, Site::EntityShortRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform disk;
        place(disk, "m.k_b", c.brush);
        place(disk, "m.k_e", c.entity);
        const std::map<std::string, std::string> before = disk.files;
        const platform::UsePlatform scope(disk);

        const std::optional<FatalError> error = loadError("m");

        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number, c.number);
        EXPECT_EQ(error->site, c.site);
        const bool brushFailed = error->site == Site::BrushOpen || error->site == Site::BrushNotRegular ||
                                 error->site == Site::BrushShortRead;
        if (brushFailed) {
            EXPECT_EQ(std::count(disk.closed.begin(), disk.closed.end(), "m.k_e"), 0) << "the entity file was opened";
        }
        EXPECT_EQ(disk.files, before) << "a file was made or changed";
        EXPECT_EQ(disk.openCount(), 0u);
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
