// The six faces of a box brush in writing order, each as three corner
// numbers of CornerSigns: the points a map compiler builds the face's plane
// from. On an unturned box with positive half-extents the normal
// (first - second) x (third - second) of every face points out of the box.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tamro {

inline constexpr std::array<std::array<std::int32_t, 3>, 6> FaceTable{{
    {3, 2, 1},
    {7, 3, 4},
    {8, 4, 1},
    {5, 1, 2},
    {6, 2, 3},
    {6, 7, 8},
}};

// The side of the unturned box each face of FaceTable lies on.
inline constexpr std::array<std::string_view, 6> FaceSides{"+Y", "-Z", "-X", "+Z", "+X", "-Y"};

}  // namespace tamro
