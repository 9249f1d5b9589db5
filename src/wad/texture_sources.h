// Where each texture of the wad comes from: the sources given in order
// (folders of images, texture files), the first that has the name wins;
// the table of names says which name to look for. A name no source has
// keeps its placeholder; a source that has it but cannot give a texture
// (a corrupt image, a size engines refuse, no palette to convert into)
// leaves a placeholder and says why.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/platform_io.h"
#include "wad/name_table.h"
#include "wad/palette.h"
#include "wad/texture_list.h"
#include "wad/wad_file.h"

namespace tamro {

struct TextureOptions {
    std::vector<std::string> from;       // folders and .wad files, in order
    std::optional<std::string> names;    // the table's file
    std::optional<std::string> palette;  // palette.lmp or pak0.pak
    bool scale = false;                  // a picture of a size engines refuse is scaled to one they take
};

struct TextureBuild {
    std::vector<std::string> lines;    // one a texture (and one for each problem with an option's file)
    std::vector<WadTexture> textures;  // the wad's, in order
    std::size_t fromSources = 0;       // textures that are not placeholders
    bool unusable = false;             // some source given could not serve
    std::vector<platform::FileId> readFiles;
};

// The file names that may hold the texture `name` in a folder, without the
// extension, in the order they are tried: the name itself, then as texture
// extraction tools write the names a file system cannot hold ("*" as "#",
// "*" "+" "-" "/" at the start as "star_" "plus_" "minu_" "divd_"), each
// also with "_fbr", the mark of a picture whose full-bright colours count.
std::vector<std::string> imageFileStems(std::string_view name);

TextureBuild buildTextures(const std::vector<TextureUse>& uses, const TextureOptions& options);

}  // namespace tamro
