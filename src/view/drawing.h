// The drawing of tamro-view: a level seen from the top (X right, Y up), the
// front (X right, Z up) and the side (Y right, Z up), from its exact corners,
// with its entities as markers by kind and its findings as rings. SVG text
// in whole world units and fixed text only: the same bytes on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "level/level_data.h"
#include "wad/placeholder.h"

namespace tamro {

// What a point entity is drawn as.
enum class MarkerKind { PlayerStart, Light, Item, Monster, Trigger, Other };

// Told by the classname: info_player_..., light..., item_... and weapon_...,
// monster_..., trigger_...; anything else is Other.
MarkerKind markerKind(std::string_view classname);

// A texture of the level as the drawing shows it: its name, the colour of
// its brushes and how many brushes have it.
struct TextureRow {
    std::string name;
    Rgb colour;
    std::size_t brushes = 0;
};

// Every texture name of the level's brushes, the most used first.
std::vector<TextureRow> textureRows(const LevelData& level);

// The whole drawing of `level`: three views, each with a grid, its range and
// a scale bar; a legend; the findings listed beside the views and ringed
// where they have a place. `title` heads it (the level's name).
std::string levelDrawing(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files,
                         std::string_view title);

// The three views of that drawing, with their titles, markers, rings and
// labels in the same places, as one PNG picture: lettered in a 5 by 7 font
// and made in whole numbers, the same bytes on every platform.
std::string levelPicture(const LevelData& level, const std::vector<Finding>& findings, const LevelFiles& files,
                         std::string_view title);

// Text as it may stand in XML: & < > " escaped, and bytes outside printable
// ASCII shown as \xNN (the level's texts are bytes of no known character set).
std::string xmlText(std::string_view bytes);

}  // namespace tamro
