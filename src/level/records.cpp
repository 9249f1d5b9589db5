/*
 * Moves level records between structs and stored bytes, one field at a time at fixed offsets. The
 * decoders and encoders share these offsets and must change together, because encoding a decoded
 * record has to give back the same bytes. The helpers work on bare pointers without checks; the
 * fixed-size arrays taken or made by the four public functions keep each access inside the record.
 */
#include "level/records.h"

#include <algorithm>

namespace tamro {

namespace {

// Little-endian reads and writes at a byte offset; the host order never matters.
std::uint16_t readU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
std::int16_t readI16(const std::uint8_t* at) {
    // Bytes FE FF read as 65534 and become -2.
    return static_cast<std::int16_t>(readU16(at));  // two's complement, wraps on purpose
}
void writeU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void writeI16(std::uint8_t* at, std::int16_t value) { writeU16(at, static_cast<std::uint16_t>(value)); }

Real6 readReal6(const std::uint8_t* at) {
    Real6 value;
    std::copy_n(at, value.bytes.size(), value.bytes.begin());
    return value;
}

template <std::size_t Room>
LengthText<Room> readText(const std::uint8_t* at) {
    LengthText<Room> text;
    // Kept as stored even above Room, and the whole room is copied whatever the length, so bytes
    // beyond the text survive re-encoding. Limiting is left to text().
    text.length = at[0];
    std::copy_n(at + 1, Room, text.room.begin());
    return text;
}
template <std::size_t Room>
void writeText(std::uint8_t* at, const LengthText<Room>& text) {
    at[0] = text.length;
    std::copy(text.room.begin(), text.room.end(), at + 1);
}

// The flag byte and three 2-byte coordinates come first: 1 + 3 * 2 = 7.
constexpr std::size_t KeyLineOffset = 7;
// With a stride of 51 the sixth text starts at 7 + 51 * 5 = 262 and ends at byte 312, the record's
// last.
constexpr std::size_t KeyLineStride = 1 + KeyLineRoom;

}  // namespace

BrushRecord decodeBrush(const BrushBytes& bytes) {
    const std::uint8_t* b = bytes.data();
    return BrushRecord{
        .centerX = readI16(b + 0),
        .centerY = readI16(b + 2),
        .centerZ = readI16(b + 4),
        .halfExtentX = readI16(b + 6),
        .halfExtentY = readI16(b + 8),
        .halfExtentZ = readI16(b + 10),
        .angleX = readReal6(b + 12),
        .angleY = readReal6(b + 18),
        .angleZ = readReal6(b + 24),
        .ownerEntity = readU16(b + 30),
        .texture = readText<TextureRoom>(b + 32),
    };
}

EntityRecord decodeEntity(const EntityBytes& bytes) {
    const std::uint8_t* b = bytes.data();
    // The key lines are left out here, so they start zeroed until the loop fills them.
    EntityRecord record{
        .originFlag = b[0],
        .originX = readI16(b + 1),
        .originY = readI16(b + 3),
        .originZ = readI16(b + 5),
    };
    for (std::size_t k = 0; k < KeyLineCount; ++k) {
        record.keyLines[k] = readText<KeyLineRoom>(b + KeyLineOffset + KeyLineStride * k);
    }
    return record;
}

BrushBytes encodeBrush(const BrushRecord& record) {
    BrushBytes bytes{};
    std::uint8_t* b = bytes.data();
    writeI16(b + 0, record.centerX);
    writeI16(b + 2, record.centerY);
    writeI16(b + 4, record.centerZ);
    writeI16(b + 6, record.halfExtentX);
    writeI16(b + 8, record.halfExtentY);
    writeI16(b + 10, record.halfExtentZ);
    std::copy(record.angleX.bytes.begin(), record.angleX.bytes.end(), b + 12);
    std::copy(record.angleY.bytes.begin(), record.angleY.bytes.end(), b + 18);
    std::copy(record.angleZ.bytes.begin(), record.angleZ.bytes.end(), b + 24);
    writeU16(b + 30, record.ownerEntity);
    // The length byte at 32 and the room at 33..49 complete the 50 bytes.
    writeText(b + 32, record.texture);
    return bytes;
}

EntityBytes encodeEntity(const EntityRecord& record) {
    EntityBytes bytes{};
    std::uint8_t* b = bytes.data();
    // Stored as it is, not reduced to 0 or 1, so other values survive a round trip.
    b[0] = record.originFlag;
    writeI16(b + 1, record.originX);
    writeI16(b + 3, record.originY);
    writeI16(b + 5, record.originZ);
    for (std::size_t k = 0; k < KeyLineCount; ++k) {
        writeText(b + KeyLineOffset + KeyLineStride * k, record.keyLines[k]);
    }
    return bytes;
}

}  // namespace tamro
