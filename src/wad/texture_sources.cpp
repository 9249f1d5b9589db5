/*
 * Turns the texture names of a level into the textures of a wad, with report lines on where they
 * came from. buildTextures reads the name table, lets Sources open the palette and the folders or
 * texture files, then resolves the names one by one. The first source that has a name decides,
 * even where what it has cannot be used, and a placeholder stands in when no texture comes of it.
 * Pictures are matched to the palette, while the other wad textures are taken over byte for byte.
 * Both parts write into one TextureBuild, so the order of the calls is the order of its lines and
 * textures.
 */
#include "wad/texture_sources.h"

#include <algorithm>
#include <memory>

#include "base/decimal.h"
#include "base/path.h"
#include "base/text.h"
#include "wad/colour_match_quick.h"
#include "wad/image_decode.h"
#include "wad/picture_scale.h"
#include "wad/source_file.h"
#include "wad/texture_convert.h"
#include "wad/wad_archive.h"

namespace tamro {

namespace {

// The order is a preference: of wall1.png and wall1.tga in one folder, the first is taken.
constexpr const char* ImageExtensions[] = {".png", ".tga", ".bmp", ".pcx", ".jpg", ".jpeg"};
constexpr std::uint8_t Wad3Texture = 0x43, Wad2Texture = 0x44;

struct Source {
    std::string given;
    bool folder = false;
    std::vector<std::string> files;      // a folder's
    // Held by pointer so that the characters stay where they are when a Source is moved into the
    // vector or the vector grows; a short string held by value would take its characters along,
    // and the archive would point at nothing.
    std::unique_ptr<std::string> bytes;  // a texture file's; the archive points into it
    WadArchive archive;
};

// What the sources say of one name.
struct Lookup {
    // Set once a source has the name, with either texture or problem beside it; without it the
    // other members are empty.
    bool found = false;
    std::string origin;  // "wall1.png", "ground1_6 in id1.wad"
    std::optional<WadTexture> texture;
    std::string problem;
};

std::string sizeText(int width, int height) { return decimalText(width) + "x" + decimalText(height); }

const char* const NoPalette =
    "no palette to convert it into: give the game's with --palette (its gfx/palette.lmp, or the pak0.pak that "
    "holds it)";

// The opened sources and the palette of one build. It keeps a reference to the build, which must
// outlive it, and adds to its lines, its files read and its unusable mark. A source that cannot be
// opened is complained of once and dropped, and the others still serve.
class Sources {
public:
    Sources(const TextureOptions& options, TextureBuild& build) : build_(build), scale_(options.scale) {
        if (options.palette) {
            SourceRead read = readSourceFile(*options.palette, build.readFiles);
            // A failed read is turned into a failed palette, so that both end in the one complaint
            // below and leave matcher_ null, as if no palette had been given.
            PaletteRead palette = read.bytes ? readPalette(*read.bytes) : PaletteRead{{}, read.problem};
            if (palette.palette) {
                matcher_ = std::make_unique<ColourMatcher>(*palette.palette);
            } else {
                complain("--palette " + *options.palette + ": " + palette.problem);
            }
        }
        for (const std::string& given : options.from) {
            Source source;
            source.given = given;
            if (platform::current().isFolder(given.c_str())) {
                source.folder = true;
                // Only the names are taken here; an image is read when a texture asks for it.
                source.files = platform::current().regularFileNames(given);
                // In byte order, so that of two names one letter case apart
                // (WALL1.PNG, wall1.png) the same one wins on every system.
                std::sort(source.files.begin(), source.files.end());
            } else {
                SourceRead read = readSourceFile(given, build.readFiles);
                if (!read.bytes) {
                    complain("--from " + given + ": " +
                             (read.problem == "cannot be opened" ? "no such folder or file" : read.problem));
                    continue;
                }
                // Moved to its lasting place before it is parsed: the archive has to point into
                // this string, not into read, which is gone after this pass of the loop.
                source.bytes = std::make_unique<std::string>(std::move(*read.bytes));
                source.archive = readWadArchive(*source.bytes);
                if (!source.archive.problem.empty()) {
                    complain("--from " + given + ": " + source.archive.problem + "; no texture taken from it");
                    continue;
                }
            }
            sources_.push_back(std::move(source));
        }
    }

    // wadName is the name the texture gets, by which skies and fences are told; target is the one
    // looked for, another where the table renames. The sources are asked in the order given: a
    // broken wall1.png in the first folder hides a good one in the second, and its problem is what
    // gets reported.
    Lookup find(const std::string& wadName, const std::string& target) {
        for (const Source& source : sources_) {
            Lookup lookup = source.folder ? inFolder(source, wadName, target) : inWad(source, wadName, target);
            if (lookup.found) return lookup;
        }
        return {};
    }

private:
    void complain(std::string line) {
        build_.lines.push_back(std::move(line));
        build_.unusable = true;
    }

    // The stem counts before the extension, so wall1.jpeg is taken before wall1_fbr.png. Letter
    // case does not matter, and as upper case sorts first, WALL1.PNG wins over wall1.png.
    Lookup inFolder(const Source& source, const std::string& wadName, const std::string& target) {
        for (const std::string& stem : imageFileStems(target)) {
            for (const char* extension : ImageExtensions) {
                const std::string want = lowerAscii(stem + extension);
                for (const std::string& file : source.files) {
                    if (lowerAscii(file) != want) continue;
                    // The length is asked first because size() - 4 would wrap on a shorter stem
                    // and substr would throw. The test looks at the stem alone, so a target that
                    // itself ends in _fbr is full bright too.
                    const bool fullBright = stem.size() >= 4 && lowerAscii(stem.substr(stem.size() - 4)) == "_fbr";
                    return fromImage(pathIn(source.given, file), wadName, fullBright);
                }
            }
        }
        return {};
    }

    Lookup fromImage(const std::string& path, const std::string& wadName, bool fullBright) {
        Lookup lookup{true, path, {}, {}};
        if (!matcher_) {
            lookup.problem = NoPalette;
            return lookup;
        }
        const SourceRead read = readSourceFile(path, build_.readFiles);
        if (!read.bytes) {
            lookup.problem = read.problem;
            return lookup;
        }
        const ImageRead image = decodeImage(*read.bytes);
        if (!image.image) {
            lookup.problem = image.problem;
            return lookup;
        }
        return converted(std::move(lookup), *image.image, wadName,
                         fullBright ? Brightness::FullBright : Brightness::Lit);
    }

    // matcher_ is used here without a check, so a caller must have made sure of it. The size joins
    // the origin only on success; a size that is refused is already in the problem's text.
    Lookup converted(Lookup lookup, const RgbaImage& given, const std::string& wadName, Brightness brightness) {
        const bool fence = isFenceName(wadName);
        std::string size = sizeText(given.width, given.height);
        std::optional<RgbaImage> scaled;
        if (auto problem = textureSizeProblem(wadName, given.width, given.height)) {
            // Worked out even without --scale, since the message names it. A wall of 100 by 60
            // comes here because 100 % 16 is 4; the nearest multiples are 96 by 64, and with
            // --scale its line reads "100x60 scaled to 96x64".
            const TextureSize accepted = acceptedSize(wadName, given.width, given.height);
            if (!scale_) {
                lookup.problem = *problem + "; --scale makes it " + sizeText(accepted.width, accepted.height);
                return lookup;
            }
            scaled = scaledPicture(given, accepted, fence);
            size += " scaled to " + sizeText(accepted.width, accepted.height);
        }
        lookup.origin += ' ' + size;
        // Either way a reference to a picture that lives until the return; no pixels are copied.
        const RgbaImage& image = scaled ? *scaled : given;
        WadTexture texture{wadName, {}, palettedLevels(image, *matcher_, brightness, fence), {}};
        // A copy and not a move, as levels must keep its full size too.
        texture.picture = texture.levels[0];
        lookup.texture = std::move(texture);
        return lookup;
    }

    // The first texture entry of the name decides, whatever the letter case; an entry of another
    // type with the same name is passed over.
    Lookup inWad(const Source& source, const std::string& wadName, const std::string& target) {
        const std::string want = lowerAscii(target);
        for (const WadEntry& entry : source.archive.entries) {
            if (entry.type != Wad2Texture && entry.type != Wad3Texture) continue;
            if (lowerAscii(entry.name) != want) continue;
            Lookup lookup{true, entry.name + " in " + source.given, {}, {}};
            if (!entry.problem.empty()) {
                lookup.problem = entry.problem;
                return lookup;
            }
            if (source.archive.ownPalettes) {
                if (!matcher_) {
                    lookup.problem = NoPalette;
                    return lookup;
                }
                const ImageRead image = wad3Picture(entry.lump);
                if (!image.image) {
                    lookup.problem = image.problem;
                    return lookup;
                }
                // Its own palette has no full-bright rows: every colour is lit.
                return converted(std::move(lookup), *image.image, wadName, Brightness::Lit);
            }
            int width = 0, height = 0;
            // This check comes first because it supplies the width and height the next one judges.
            // --scale does not reach these textures: their bytes are kept as they stand, so a
            // refused size ends in a placeholder.
            if (auto problem = wad2TextureProblem(entry.lump, width, height)) {
                lookup.problem = *problem;
            } else if (auto size = textureSizeProblem(wadName, width, height)) {
                lookup.problem = *size;
            } else {
                lookup.origin += ' ' + sizeText(width, height);
                // The lump is copied because the archive's bytes go when Sources does, while the
                // build is returned. The picture carries only the size; its pixels stay empty.
                lookup.texture = WadTexture{wadName, Picture{width, height, {}}, {}, std::string(entry.lump)};
            }
            return lookup;
        }
        return {};
    }

    TextureBuild& build_;
    bool scale_;
    // Null without a usable palette, so ask before converting.
    std::unique_ptr<ColourMatcher> matcher_;
    std::vector<Source> sources_;
};

std::string brushCount(std::size_t brushes) {
    return decimalText(static_cast<std::int64_t>(brushes)) + (brushes == 1 ? " brush" : " brushes");
}

}  // namespace

// The file names tried for a texture, in order of preference. For "*lava" they are *lava, #lava
// and star_lava, then the same three with _fbr. Each star becomes a hash sign, but only a leading
// symbol gets a prefix.
std::vector<std::string> imageFileStems(std::string_view name) {
    std::vector<std::string> stems{std::string(name)};
    std::string hashed(name);
    for (char& c : hashed) {
        if (c == '*') c = '#';
    }
    if (hashed != name) stems.push_back(hashed);
    if (!name.empty()) {
        static constexpr std::pair<char, const char*> Prefixes[] = {
            {'*', "star_"}, {'+', "plus_"}, {'-', "minu_"}, {'/', "divd_"}};
        for (const auto& [symbol, prefix] : Prefixes) {
            if (name[0] == symbol) stems.push_back(prefix + std::string(name.substr(1)));
        }
    }
    // Counted before the loop, which appends to the list it reads; measured against the growing
    // size it would never end.
    const std::size_t plain = stems.size();
    for (std::size_t i = 0; i < plain; ++i) stems.push_back(stems[i] + "_fbr");
    return stems;
}

TextureBuild buildTextures(const std::vector<TextureUse>& uses, const TextureOptions& options) {
    TextureBuild build;
    NameTable table;
    if (options.names) {
        const SourceRead read = readSourceFile(*options.names, build.readFiles);
        if (read.bytes) {
            // A table with problems is still used for the targets it did give; after a failed read
            // it stays empty and nothing is renamed.
            table = readNameTable(*read.bytes);
        } else {
            build.lines.push_back("--names " + *options.names + ": " + read.problem);
            build.unusable = true;
        }
        for (const std::string& problem : table.problems) {
            build.lines.push_back("--names " + *options.names + ", " + problem);
            build.unusable = true;
        }
    }
    // The constructor adds its complaints at once, so those on --names come first, then --palette,
    // then --from.
    Sources sources(options, build);
    // Without --from no name can have a source, so the tail would be the same on each line and is
    // left off.
    const bool plain = options.from.empty();
    // One texture of the wad: its line's tail and the texture.
    auto resolve = [&](const std::string& levelName) {
        // Each call adds exactly one texture to the build, found or placeholder. The table is
        // asked by the lower-case name, while the placeholder shows the level's own spelling.
        const std::string wadName = lowerAscii(levelName);
        const auto entry = table.targets.find(wadName);
        // A name mapped to itself, as the skeleton has them all, is no renaming.
        const bool renamed = entry != table.targets.end() && lowerAscii(entry->second) != wadName;
        const std::string target = renamed ? entry->second : levelName;
        Lookup lookup = sources.find(wadName, target);
        std::string tail;
        if (lookup.texture) {
            tail = lookup.origin + (renamed ? " (table)" : "");
            build.textures.push_back(std::move(*lookup.texture));
            ++build.fromSources;
        } else {
            // A name that a source has but cannot supply marks the build unusable; one that no
            // source has is no failure and just gets its placeholder.
            if (lookup.found) {
                tail = "placeholder (" + lookup.origin + ": " + lookup.problem + ")";
                build.unusable = true;
            } else {
                tail = "placeholder (no source" + (renamed ? " has " + target : std::string()) + ")";
            }
            build.textures.push_back(WadTexture{wadName, placeholderPicture(levelName), {}, {}});
        }
        return tail;
    };
    for (const TextureUse& use : uses) {
        // An empty name is shown so, or its line would begin with the colon.
        std::string line = (use.name.empty() ? std::string("(no name)") : use.name) + ": " + brushCount(use.brushes);
        if (use.leftOut) {
            build.lines.push_back(line + ", left out: " + *use.leftOut);
            continue;
        }
        // Needed in the plain case too, where only the tail goes unused: this call is what adds
        // the texture. The same holds for the frames below.
        const std::string tail = resolve(use.name);
        if (plain) {
            if (isSkyName(use.name)) line += ", a sky of 256 x 128";
            for (const std::string& frame : use.addedFrames) {
                resolve(frame);
                line += ", and the frame " + frame;
            }
            build.lines.push_back(line);
            continue;
        }
        build.lines.push_back(line + ": " + tail);
        for (const std::string& frame : use.addedFrames) {
            // A frame is looked up like any other name, so the table and the sources can supply
            // it.
            build.lines.push_back(frame + ": a frame the level lacks: " + resolve(frame));
        }
    }
    if (needsSkip(uses)) {
        // This cannot add the name twice: needsSkip holds only when no use has it, and added
        // frames begin with a plus sign.
        const std::string tail = resolve(std::string(SkipTexture));
        const std::string line = std::string(SkipTexture) + ": no brush; map compilers ask for it";
        build.lines.push_back(plain ? line : line + ": " + tail);
    }
    return build;
}

}  // namespace tamro
