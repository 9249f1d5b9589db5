// The folder page of tamro-view: one card per level of a folder, with its
// top view, name, counts and findings, or the error that kept it from being
// read. Plain HTML with no script, the same bytes on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "view/drawing.h"

namespace tamro {

struct LevelCard {
    std::string name;     // the level's base name as found in the folder
    std::string drawing;  // the drawing's file name, beside the page; empty when not drawn
    std::size_t brushes = 0, entities = 0, findings = 0;
    std::string error;         // the fatal-error line when the level could not be read or drawn
    std::string errorMeaning;  // what that number means to a user
    std::vector<TextureRow> textures;
};

std::string folderPage(std::string_view folder, const std::vector<LevelCard>& cards);

// The base names of the levels in `folder`: each regular file whose name
// ends in .k_b in any letter case, without it, in a fixed order.
std::vector<std::string> levelNames(const std::string& folder);

}  // namespace tamro
