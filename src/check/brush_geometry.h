// The findings of one brush's box: its half-extents, the corners the
// converter writes for it, and the faces a compiler builds from them.
#pragma once

#include <string>
#include <vector>

#include "level/level_data.h"

namespace tamro {

// The findings of one brush that reaches the map, in a fixed order,
// appended to `texts`. `angle` is the 207 finding for this brush, used when
// its angle is too large.
void checkBrush(const BrushRecord& brush, const std::string& angle, std::vector<std::string>& texts);

}  // namespace tamro
