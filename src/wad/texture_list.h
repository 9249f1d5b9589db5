// The texture names of a level as a wad needs them: each name the map
// writes, with how many brushes use it, whether a wad can hold it, and the
// frames an animation needs that the level itself lacks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_data.h"
#include "wad/wad_file.h"

namespace tamro {

struct TextureUse {
    std::string name;                      // as the first brush in writing order has it
    std::size_t brushes = 0;               // brushes of the map with this name, in any letter case
    std::optional<std::string> leftOut;    // why a wad cannot hold it (the check's finding)
    std::vector<std::string> addedFrames;  // animation frames the wad adds after it ("+1...")

    friend bool operator==(const TextureUse&, const TextureUse&) = default;
};

// The names of the brushes that reach the map, in the order of their first
// use there (entity by entity, each one's brushes in file order). Names
// that differ only in letter case are one texture.
std::vector<TextureUse> textureUses(const LevelData& level);

// Map compilers ask for this texture whatever the map holds (qbsp warns on
// every map without it, and the compiled map then lacks a texture the game
// reports as missing).
inline constexpr std::string_view SkipTexture = "skip";

// Whether no name of the level is SkipTexture, in any letter case.
bool needsSkip(const std::vector<TextureUse>& uses);

// One placeholder for each name a wad can hold, each followed by the frames
// added for it, then SkipTexture's when needsSkip; the wad's names in lower
// case.
std::vector<WadTexture> wadTextures(const std::vector<TextureUse>& uses);

}  // namespace tamro
