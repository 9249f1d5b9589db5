// The two record formats of a level, byte for byte, and their decoding.
// All integers are little-endian; fields follow each other without padding.
// Decoding never fails: every byte pattern is a valid record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/real6.h"

namespace tamro {

inline constexpr std::size_t BrushRecordSize = 50;
inline constexpr std::size_t EntityRecordSize = 313;
inline constexpr std::size_t TextureRoom = 17;
inline constexpr std::size_t KeyLineRoom = 50;
inline constexpr std::size_t KeyLineCount = 6;

// A record's bytes as stored in its file.
using BrushBytes = std::array<std::uint8_t, BrushRecordSize>;
using EntityBytes = std::array<std::uint8_t, EntityRecordSize>;

// A length byte followed by Room bytes. A length above the room is taken as
// the whole room, so nothing outside the record is ever read.
template <std::size_t Room>
struct LengthText {
    std::uint8_t length = 0;
    std::array<std::uint8_t, Room> room{};

    std::string_view text() const {
        const std::size_t used = length < Room ? length : Room;
        return {reinterpret_cast<const char*>(room.data()), used};
    }
    friend bool operator==(const LengthText&, const LengthText&) = default;
};

// BrushRecord, 50 bytes:
//   0 centerX  2 centerY  4 centerZ            int16
//   6 halfExtentX  8 halfExtentY  10 halfExtentZ   int16
//  12 angleX  18 angleY  24 angleZ             Real6, degrees
//  30 ownerEntity                              uint16, 0-based entity index
//  32 texture                                  length byte + 17 bytes
struct BrushRecord {
    std::int16_t centerX = 0, centerY = 0, centerZ = 0;
    std::int16_t halfExtentX = 0, halfExtentY = 0, halfExtentZ = 0;
    Real6 angleX, angleY, angleZ;
    std::uint16_t ownerEntity = 0;
    LengthText<TextureRoom> texture;

    friend bool operator==(const BrushRecord&, const BrushRecord&) = default;
};

// EntityRecord, 313 bytes:
//   0 originFlag                               uint8, exactly 1 = origin line
//   1 originX  3 originY  5 originZ            int16
//   7 + 51*(k-1) keyLines k, k = 1..6          length byte + 50 bytes
struct EntityRecord {
    std::uint8_t originFlag = 0;
    std::int16_t originX = 0, originY = 0, originZ = 0;
    std::array<LengthText<KeyLineRoom>, KeyLineCount> keyLines{};

    friend bool operator==(const EntityRecord&, const EntityRecord&) = default;
};

BrushRecord decodeBrush(const BrushBytes& bytes);
EntityRecord decodeEntity(const EntityBytes& bytes);

// The stored form of a record: used to build levels (examples, test fixtures).
BrushBytes encodeBrush(const BrushRecord& record);
EntityBytes encodeEntity(const EntityRecord& record);

}  // namespace tamro
