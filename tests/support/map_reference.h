// The map of a level rebuilt from its stored record bytes, apart from the
// product's decoding and writing: entities in file order with their key
// lines and origin, each followed by the brushes it owns, their corners from
// the corner reference. What the tests that compare whole maps hold the
// converter against.
#pragma once

#include <string>
#include <vector>

#include "level/records.h"

namespace tamro::test {

// The whole map; throws std::logic_error for a level whose conversion ends
// at a brush that cannot be turned.
std::string expectedMap(const std::vector<BrushBytes>& brushes, const std::vector<EntityBytes>& entities);

// The records of a level file's bytes (a short tail is left out).
std::vector<BrushBytes> brushRecords(const std::string& fileBytes);
std::vector<EntityBytes> entityRecords(const std::string& fileBytes);

// Equal texts, or a failure naming the first line where they differ.
void expectSameMap(const std::string& actual, const std::string& expected);

}  // namespace tamro::test
