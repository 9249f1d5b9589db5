// tamro-wad NAME [OUT] [OPTION]... (wadMain): a texture file for the map that
// tamro writes from the same level, NAME.wad (or OUT with .wad for its
// extension), so that a map compiler finds every texture (it takes NAME.wad
// beside NAME.map by itself): the designer's pictures from the sources given
// (src/wad/texture_sources.h), a lettered placeholder for every other name.
// Status 0 when every name is in the wad and every source served, 1 when
// some are left out or a source was unusable, the fatal-error number when
// the level cannot be read or the wad cannot be written.
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/whole_file.h"
#include "driver/companion.h"
#include "driver/console.h"
#include "driver/kept_files.h"
#include "driver/run.h"
#include "wad/name_table.h"
#include "wad/source_file.h"
#include "wad/texture_list.h"
#include "wad/texture_sources.h"
#include "wad/wad_arguments.h"
#include "wad/wad_file.h"

namespace {

constexpr tamro::CompanionInfo Info{
    "tamro-wad", "NAME [OUT] [OPTION]...",
    "Writes NAME.wad (or OUT with .wad for its extension): a WAD2 texture file with one\n"
    "placeholder texture for each texture name of the level NAME.k_b and NAME.k_e, lettered\n"
    "with its name, so that a map compiler finds every texture of the map tamro writes\n"
    "(qbsp takes NAME.wad beside NAME.map by itself) and an editor shows the old names.\n"
    "It prints each name with the number of brushes that use it; names that a wad cannot\n"
    "hold are listed as left out, with the reason.\n"
    "  --from DIR       images named after the textures (PNG, TGA, BMP, PCX; any letter case)\n"
    "  --from FILE.wad  a WAD2 (textures copied as they are) or WAD3 (converted); the first\n"
    "                   source given that has a name gives its texture, the rest stay placeholders\n"
    "  --names FILE     lines 'old new': look for new where the level has old (qbsp's -texturedefs)\n"
    "  --palette FILE   the game's gfx/palette.lmp or its pak0.pak, to convert images into\n"
    "  --scale          scale a picture whose size engines refuse to the nearest they take\n"
    "                   (multiples of 16; a sky 256x128), else it stays a placeholder\n"
    "  --names-skeleton print the table of the level's names to fill in; no wad is written\n"
    "Status: 0 every name written, 1 some left out or a source unusable, or tamro's error number.\n"
    "  --help     this text\n"
    "  --version  the program's version"};

int writeWad(const tamro::CompanionArgs& args) {
    using namespace tamro;
    const WadArguments parsed = parseWadArguments(args.rest);
    if (!parsed.problem.empty()) {
        writeConsoleLine("tamro-wad: " + parsed.problem + " (tamro-wad --help tells more)");
        return 1;
    }
    const LevelData level = loadKeptLevel(args.baseName, platform::Access::ReadOnly);
    const std::vector<TextureUse> uses = textureUses(level);
    if (parsed.skeleton) {
        const std::string table = nameTableSkeleton(args.baseName, uses);
        for (std::size_t at = 0, end; at < table.size(); at = end + 1) {
            end = table.find('\n', at);
            writeConsoleLine(std::string_view(table).substr(at, end - at));
        }
        return 0;
    }
    const TextureBuild build = buildTextures(uses, parsed.options);
    for (const std::string& line : build.lines) writeConsoleLine(line);
    std::size_t leftOut = 0;
    for (const TextureUse& use : uses) leftOut += use.leftOut ? 1 : 0;
    const std::string name = companionFileName(CompanionArgs{args.baseName, parsed.out}, ".wad");
    refuseLevelFile(name, Site::WadCreate);
    if (isReadSource(build.readFiles, name)) fatalError(errnum::AccessDenied, Site::WadCreate);
    writeWholeFile(name, wadBytes(build.textures), {Site::WadCreate, Site::WadWrite, Site::WadClose});
    const std::size_t count = build.textures.size();
    writeConsoleLine(name + ": " + countText(count, "texture", "textures") +
                     (parsed.options.from.empty()
                          ? std::string()
                          : ", " + decimalText(static_cast<std::int64_t>(build.fromSources)) + " from sources") +
                     (leftOut == 0 ? std::string() : ", " + countText(leftOut, "name", "names") + " left out"));
    return leftOut == 0 && !build.unusable ? 0 : 1;
}

}  // namespace

namespace tamro {

int wadMain(int argc, char** argv) { return runCompanion(argc, argv, Info, writeWad); }

}  // namespace tamro
