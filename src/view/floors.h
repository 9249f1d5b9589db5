// The floors of a level, for its top view: the surfaces one can stand on
// (the flat upward face of a brush with a player's height of room above it
// and something over it, so not the top of a roof or a sky), grouped by
// height, and every brush given to the floor it belongs to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/box_corner.h"

namespace tamro {

inline constexpr std::int64_t PlayerHeight = 56;  // room a player needs above a floor
inline constexpr std::int64_t FloorGap = 64;      // heights further apart than this are floors of their own

struct FloorBrush {
    std::size_t record;
    std::array<Point, 8> corners;
    bool solid = true;  // a trigger's brush is walked through: no floor, no cover
};

struct Floor {
    std::int64_t from = 0, to = 0;     // the lowest and the highest of its standing surfaces
    std::vector<std::size_t> brushes;  // indices into the brushes given, lowest top first
};

struct FloorPlan {
    std::vector<Floor> floors;           // lowest first; one at least where any brush is given
    std::vector<std::size_t> standable;  // indices of the brushes whose top one can stand on
};

// A floor starts at each height whose standing surfaces together cover an
// eighth of the largest such area at least (a new one where it is more
// than FloorGap above the last start). Brushes with a standing surface
// belong to the floor at or below it (a step, a crate, a pillar's top); others
// (walls, ceilings, crates) to the highest floor at or below their bottom,
// with a step's height to spare; those below every floor to the lowest.
// A level with no covered surface at all takes every flat top as one.
FloorPlan floorPlan(const std::vector<FloorBrush>& brushes);

// The convex outline of points, counter-clockwise from the lowest-leftmost;
// exact in integers. The floors take a brush's outline from the top with it,
// the drawing every outline it shows.
std::vector<std::pair<std::int64_t, std::int64_t>> convexOutline(
    std::vector<std::pair<std::int64_t, std::int64_t>> points);

}  // namespace tamro
