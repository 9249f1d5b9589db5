// tamro-wad NAME [OUT] (wadMain): a texture file for the map that tamro writes from the
// same level, NAME.wad (or OUT with .wad for its extension), so that a map
// compiler finds every texture (it takes NAME.wad beside NAME.map by itself)
// and an editor shows each face's old texture name. Status 0 when every name
// is in the wad, 1 when some are left out, the fatal-error number when the
// level cannot be read or the wad cannot be written.
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/whole_file.h"
#include "driver/companion.h"
#include "driver/console.h"
#include "driver/kept_files.h"
#include "driver/run.h"
#include "wad/placeholder.h"
#include "wad/texture_list.h"
#include "wad/wad_file.h"

namespace {

constexpr tamro::CompanionInfo Info{
    "tamro-wad", "NAME [OUT]",
    "Writes NAME.wad (or OUT with .wad for its extension): a WAD2 texture file with one\n"
    "placeholder texture for each texture name of the level NAME.k_b and NAME.k_e, lettered\n"
    "with its name, so that a map compiler finds every texture of the map tamro writes\n"
    "(qbsp takes NAME.wad beside NAME.map by itself) and an editor shows the old names.\n"
    "It prints each name with the number of brushes that use it; names that a wad cannot\n"
    "hold are listed as left out, with the reason.\n"
    "Status: 0 every name written, 1 some left out, or tamro's error number.\n"
    "  --help     this text\n"
    "  --version  the program's version"};

int writeWad(const tamro::CompanionArgs& args) {
    using namespace tamro;
    const LevelData level = loadKeptLevel(args.baseName, platform::Access::ReadOnly);
    const std::vector<TextureUse> uses = textureUses(level);
    std::size_t leftOut = 0;
    for (const TextureUse& use : uses) {
        std::string line = (use.name.empty() ? std::string("(no name)") : use.name) + ": " +
                           countText(use.brushes, "brush", "brushes");
        if (use.leftOut) {
            line += ", left out: " + *use.leftOut;
            ++leftOut;
        } else if (isSkyName(use.name)) {
            line += ", a sky of 256 x 128";
        }
        for (const std::string& frame : use.addedFrames) line += ", and the frame " + frame;
        writeConsoleLine(line);
    }
    if (needsSkip(uses)) writeConsoleLine(std::string(SkipTexture) + ": no brush; map compilers ask for it");
    const std::vector<WadTexture> textures = wadTextures(uses);
    const std::string name = companionFileName(args, ".wad");
    refuseLevelFile(name, Site::WadCreate);
    writeWholeFile(name, wadBytes(textures), {Site::WadCreate, Site::WadWrite, Site::WadClose});
    writeConsoleLine(name + ": " + countText(textures.size(), "texture", "textures") +
                     (leftOut == 0 ? std::string() : ", " + countText(leftOut, "name", "names") + " left out"));
    return leftOut == 0 ? 0 : 1;
}

}  // namespace

namespace tamro {

int wadMain(int argc, char** argv) { return runCompanion(argc, argv, Info, writeWad); }

}  // namespace tamro
