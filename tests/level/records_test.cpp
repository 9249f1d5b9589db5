// The two stored record layouts, byte for byte: the documented example
// records, every value of every byte landing in its own field and nowhere
// else, and encoding giving the same bytes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/records.h"
#include "support/level_builder.h"

namespace tamro::test {
namespace {

TEST(Records, DocumentedExampleBrushDecodes) {
    const std::string stored = unhex(
        "40 00 E0 FF 10 00 10 00 10 00 08 00  00 00 00 00 00 00  87 00 00 00 00 34"
        "  00 00 00 00 00 00  00 00  04 57 41 4C 4C 00 00 00 00 00 00 00 00 00 00 00 00 00");
    BrushBytes bytes;
    ASSERT_EQ(stored.size(), bytes.size());
    std::copy(stored.begin(), stored.end(), bytes.begin());

    BrushRecord expected = box({64, -32, 16}, {16, 16, 8}, 0, "WALL");
    expected.angleY = real6(90);
    EXPECT_EQ(decodeBrush(bytes), expected);
    EXPECT_EQ(hex(encodeBrush(expected)), hex(stored));
}

TEST(Records, DocumentedExampleEntityDecodes) {
    EntityBytes bytes{};
    const std::string head = unhex("01 64 00 38 FF 18 00");
    std::copy(head.begin(), head.end(), bytes.begin());

    const EntityRecord expected = withOrigin(entity({}), 1, {100, -200, 24});
    EXPECT_EQ(decodeEntity(bytes), expected);
    EXPECT_EQ(hex(encodeEntity(expected)), hex(bytes));
}

// A field of a record, as the bytes it stands for in the file: integers little
// endian, reals and texts in storage order, the length byte first.
template <class Record>
struct Field {
    const char* name;
    std::size_t offset;
    std::function<std::string(const Record&)> stored;
};

std::string littleEndian(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
std::string littleEndian(std::int16_t value) { return littleEndian(static_cast<std::uint16_t>(value)); }
std::string storedReal(const Real6& value) {
    return {reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size()};
}
template <std::size_t Room>
std::string storedText(const LengthText<Room>& text) {
    return static_cast<char>(text.length) + std::string(reinterpret_cast<const char*>(text.room.data()), Room);
}

// Starting from a record whose every byte differs from its neighbours, each
// byte takes each of its 256 values: the field that holds that offset must
// show it there, every other field must stay as it was, and encoding must
// give the bytes back.
template <class Record, std::size_t Size>
void expectEveryByteInItsField(const std::vector<Field<Record>>& fields,
                               Record (*decode)(const std::array<std::uint8_t, Size>&),
                               std::array<std::uint8_t, Size> (*encode)(const Record&)) {
    std::array<std::uint8_t, Size> base;
    for (std::size_t i = 0; i < Size; ++i) base[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const Record plain = decode(base);
    // The fields tile the record, in order, with no gap and no overlap.
    std::size_t next = 0;
    for (const Field<Record>& f : fields) {
        ASSERT_EQ(f.offset, next) << f.name;
        next += f.stored(plain).size();
    }
    ASSERT_EQ(next, Size);

    for (const Field<Record>& f : fields) {
        const std::size_t width = f.stored(plain).size();
        for (std::size_t at = f.offset; at < f.offset + width; ++at) {
            for (int value = 0; value < 256; ++value) {
                std::array<std::uint8_t, Size> bytes = base;
                bytes[at] = static_cast<std::uint8_t>(value);
                const Record record = decode(bytes);
                const std::string expected(reinterpret_cast<const char*>(bytes.data()) + f.offset, width);
                ASSERT_EQ(hex(f.stored(record)), hex(expected)) << f.name << ", byte " << at << " = " << value;
                for (const Field<Record>& other : fields) {
                    if (other.offset == f.offset) continue;
                    ASSERT_EQ(other.stored(record), other.stored(plain))
                        << other.name << " changed with byte " << at << " = " << value;
                }
                ASSERT_EQ(hex(encode(record)), hex(bytes)) << "byte " << at << " = " << value;
            }
        }
    }
}

TEST(Records, EveryBrushByteLandsInItsField) {
    using R = const BrushRecord&;
    const std::vector<Field<BrushRecord>> fields = {
        {"centerX", 0, [](R r) { return littleEndian(r.centerX); }},
        {"centerY", 2, [](R r) { return littleEndian(r.centerY); }},
        {"centerZ", 4, [](R r) { return littleEndian(r.centerZ); }},
        {"halfExtentX", 6, [](R r) { return littleEndian(r.halfExtentX); }},
        {"halfExtentY", 8, [](R r) { return littleEndian(r.halfExtentY); }},
        {"halfExtentZ", 10, [](R r) { return littleEndian(r.halfExtentZ); }},
        {"angleX", 12, [](R r) { return storedReal(r.angleX); }},
        {"angleY", 18, [](R r) { return storedReal(r.angleY); }},
        {"angleZ", 24, [](R r) { return storedReal(r.angleZ); }},
        {"ownerEntity", 30, [](R r) { return littleEndian(r.ownerEntity); }},
        {"texture", 32, [](R r) { return storedText(r.texture); }},
    };
    expectEveryByteInItsField(fields, decodeBrush, encodeBrush);
}

TEST(Records, EveryEntityByteLandsInItsField) {
    using R = const EntityRecord&;
    std::vector<Field<EntityRecord>> fields = {
        {"originFlag", 0, [](R r) { return std::string(1, static_cast<char>(r.originFlag)); }},
        {"originX", 1, [](R r) { return littleEndian(r.originX); }},
        {"originY", 3, [](R r) { return littleEndian(r.originY); }},
        {"originZ", 5, [](R r) { return littleEndian(r.originZ); }},
    };
    static const char* names[] = {"key line 1", "key line 2", "key line 3", "key line 4", "key line 5", "key line 6"};
    for (std::size_t k = 0; k < KeyLineCount; ++k) {
        fields.push_back({names[k], 7 + 51 * k, [k](R r) { return storedText(r.keyLines[k]); }});
    }
    expectEveryByteInItsField(fields, decodeEntity, encodeEntity);
}

// The text of a length byte and its room: a length above the room takes the
// whole room and nothing beyond it.
TEST(Records, TextIsTheRoomUpToItsLength) {
    BrushBytes brush{};
    for (std::size_t i = 33; i < 50; ++i) brush[i] = static_cast<std::uint8_t>('a' + (i - 33));
    const std::string texture = "abcdefghijklmnopq";
    EntityBytes entityBytes{};
    for (std::size_t i = 7; i < 313; ++i) entityBytes[i] = static_cast<std::uint8_t>('0' + i % 10);
    for (int length = 0; length < 256; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        const auto used = [&](std::size_t room) {
            return std::min<std::size_t>(static_cast<std::size_t>(length), room);
        };
        brush[32] = static_cast<std::uint8_t>(length);
        EXPECT_EQ(decodeBrush(brush).texture.text(), texture.substr(0, used(TextureRoom)));
        entityBytes[7 + 51 * 5] = static_cast<std::uint8_t>(length);
        const std::string sixth(reinterpret_cast<const char*>(entityBytes.data()) + 7 + 51 * 5 + 1, KeyLineRoom);
        EXPECT_EQ(decodeEntity(entityBytes).keyLines[5].text(), sixth.substr(0, used(KeyLineRoom)));
    }
}

}  // namespace
}  // namespace tamro::test
