// Every byte pattern of the fields that steer the writer, stored in level
// files and converted by a whole run in-process: each exponent byte of an
// angle, every length byte, owner byte and origin flag. The expected map is
// the map reference's, made from the stored bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/run.h"
#include "mapout/map_file.h"
#include "support/corner_reference.h"
#include "support/level_builder.h"
#include "support/map_reference.h"
#include "support/memory_platform.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

BrushBytes box(std::int16_t x, std::uint16_t owner, std::string_view tex = "wall1") {
    return encodeBrush(test::box({x, -64, 16}, {16, 8, 4}, owner, tex));
}

const EntityBytes World = encodeEntity(entity({R"("classname" "worldspawn")"}));

template <std::size_t Size>
std::string fileOf(const std::vector<std::array<std::uint8_t, Size>>& records) {
    std::string bytes;
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.data()), Size);
    return bytes;
}

struct Converted {
    int status;
    std::string out, map;
};

Converted convert(const std::vector<BrushBytes>& brushes, const std::vector<EntityBytes>& entities) {
    MemoryPlatform disk;
    disk.files["lvl.k_b"] = fileOf(brushes);
    disk.files["lvl.k_e"] = fileOf(entities);
    const int status = runOn(disk, tamroMain, {"lvl"});
    return {status, disk.console, disk.files.count("lvl.map") ? disk.files.at("lvl.map") : ""};
}

// Every exponent byte of an angle, about each axis, with the smallest and
// the largest fraction and both signs: radians of 2^64 or more cannot be
// reduced (207 after the report, the front part of the map before that
// brush on disk in whole blocks); every smaller angle turns the box exactly
// as the plain MPFR reference does; tiny ones leave it unturned.
TEST(MapBytes, EveryExponentByte) {
    const std::vector<EntityBytes> world{
        encodeEntity(entity({R"("classname" "worldspawn")", R"("message" "a level with a long message")"}))};
    const BrushBytes first = box(100, 0, "first");
    // What reaches the writer before the failing brush's corners: the map of
    // the first brush alone, less the closing "}", and the new brush's "{".
    const std::string head = expectedMap({first}, world);
    const std::string front = head.substr(0, head.size() - 3) + "   {\r\n";
    const std::string kept = front.substr(0, front.size() / MapBufferSize * MapBufferSize);

    struct Fraction {
        const char* name;
        std::uint8_t low, high;  // bytes 1..4 and the low 7 bits of byte 5
    };
    const Fraction fractions[] = {{"fraction 0", 0x00, 0x00}, {"largest fraction", 0xFF, 0x7F}};
    reference::Reference plain;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (const Fraction& f : fractions) {
            for (const bool negative : {false, true}) {
                SCOPED_TRACE("axis " + std::to_string(axis) + " " + f.name + (negative ? " negative" : ""));
                const auto turned = [&](int exponent) {
                    BrushBytes brush = box(-300, 0, "turned");
                    const std::uint8_t top = static_cast<std::uint8_t>(f.high | (negative ? 0x80 : 0));
                    const std::uint8_t bytes[6] = {
                        static_cast<std::uint8_t>(exponent), f.low, f.low, f.low, f.low, top};
                    std::copy_n(bytes, 6, &brush[12 + 6 * axis]);
                    return brush;
                };
                // Every angle that can be turned, in one level.
                std::vector<BrushBytes> brushes{first};
                for (int exponent = 0; exponent < 256; ++exponent) {
                    SCOPED_TRACE("exponent " + std::to_string(exponent));
                    const bool tooLarge = exponent >= 0xC7 || (exponent == 0xC6 && f.high == 0x7F);
                    const auto corners = plain.corners(reference::rawBrush(turned(exponent)));
                    ASSERT_EQ(tooLarge, !corners.has_value());
                    if (tooLarge) continue;
                    // Below 2^-19 degrees no corner of this small box moves.
                    if (exponent <= 129 - 20) {
                        EXPECT_EQ(*corners, *plain.corners(reference::rawBrush(box(-300, 0))));
                    }
                    brushes.push_back(turned(exponent));
                }
                const Converted all = convert(brushes, world);
                EXPECT_EQ(all.status, 0);
                EXPECT_EQ(printable(all.out),
                          printable(reportText("LVL", static_cast<long>(brushes.size()), 1, "LVL.MAP")));
                expectSameMap(all.map, expectedMap(brushes, world));

                // Every angle that cannot, each in a level of its own.
                for (int exponent = 0xC6; exponent < 256; ++exponent) {
                    if (exponent == 0xC6 && f.high != 0x7F) continue;
                    SCOPED_TRACE("exponent " + std::to_string(exponent));
                    const Converted failed = convert({first, turned(exponent)}, world);
                    EXPECT_EQ(failed.status, 207);
                    EXPECT_EQ(printable(failed.out),
                              printable(reportText("LVL", 2, 1, "LVL.MAP") + fatalLine(207, "0002:0010")));
                    EXPECT_EQ(printable(failed.map, true), printable(kept, true));
                    if (::testing::Test::HasFailure()) return;  // one failing byte tells enough
                }
            }
        }
    }
}

// Every value of every length byte, of both owner bytes and of the origin
// flag, as stored: a length above its room takes the whole room, an owner is
// an unsigned 16-bit index, only flag 1 gives an origin line.
TEST(MapBytes, EveryLengthOwnerAndFlagByte) {
    struct Case {
        std::string name;
        std::vector<BrushBytes> brushes;
        std::vector<EntityBytes> entities;
    };
    std::vector<Case> cases;
    {
        Case c{"texture length byte", {}, {World}};
        for (int v = 0; v < 256; ++v) {
            BrushBytes brush = box(static_cast<std::int16_t>(v), 0);
            for (std::size_t i = 33; i < 50; ++i) brush[i] = static_cast<std::uint8_t>('a' + i - 33);
            brush[32] = static_cast<std::uint8_t>(v);
            c.brushes.push_back(brush);
        }
        cases.push_back(c);
    }
    {
        Case c{"origin flag", {box(0, 0)}, {}};
        for (int v = 0; v < 256; ++v) {
            EntityBytes en = encodeEntity(entity({}));
            en[0] = static_cast<std::uint8_t>(v);
            en[1] = 0x00, en[2] = 0x80, en[3] = 0xFF, en[4] = 0x7F;  // -32768, 32767
            en[5] = static_cast<std::uint8_t>(v), en[6] = 0xFF;      // -256 + v
            c.entities.push_back(en);
        }
        cases.push_back(c);
    }
    for (const bool high : {false, true}) {
        // 300 entities: the low byte reaches past 255, the high byte gives
        // 43, 299 (the last entity), 555, ... up to 65323.
        Case c{high ? "owner high byte" : "owner low byte", {box(5, 299)}, std::vector<EntityBytes>(300, World)};
        for (int v = 0; v < 256; ++v) {
            BrushBytes brush = box(static_cast<std::int16_t>(v), 0);
            brush[30] = high ? 0x2B : static_cast<std::uint8_t>(v);
            brush[31] = high ? static_cast<std::uint8_t>(v) : 0;
            c.brushes.push_back(brush);
        }
        cases.push_back(c);
    }
    for (std::size_t line = 0; line < 6; ++line) {
        Case c{"key line " + std::to_string(line + 1) + " length byte", {box(0, 0)}, {}};
        for (int v = 0; v < 256; ++v) {
            EntityBytes en = encodeEntity(entity({}));
            for (std::size_t k = 0; k < 6; ++k) {
                for (std::size_t i = 0; i < 50; ++i) en[7 + 51 * k + 1 + i] = static_cast<std::uint8_t>('0' + k);
            }
            en[7 + 51 * line] = static_cast<std::uint8_t>(v);
            c.entities.push_back(en);
        }
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted run = convert(c.brushes, c.entities);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(printable(run.out), printable(reportText("LVL", static_cast<long>(c.brushes.size()),
                                                           static_cast<long>(c.entities.size()), "LVL.MAP")));
        expectSameMap(run.map, expectedMap(c.brushes, c.entities));
    }
}

}  // namespace
}  // namespace tamro::test
