#include "wad/texture_list.h"

#include <map>
#include <set>

#include "base/text.h"
#include "check/check.h"

namespace tamro {

namespace {

// Engines animate "+0name", "+1name", ... (and "+aname", "+bname", ... as
// the alternate sequence) and refuse a sequence with a gap; a sequence of
// one frame they warn about. The frame character of an animated name, or 0.
char frameOf(std::string_view name) {
    if (name.size() < 3 || name[0] != '+') return 0;
    const char c = lowerAscii(name.substr(1, 1))[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'j') ? c : 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For each usable animated name, the frames of its sequence that no name of
// the level gives: those up to the highest frame used, and a second frame
// when the sequence has only its first ("+0" or "+a"); an alternate sequence
// without a primary one also gets "+0" and "+1", the frames engines look
// for first. Given to the first name of the sequence.
void addMissingFrames(std::vector<TextureUse>& uses) {
    std::map<std::string, std::set<char>> frames;  // by sequence: "0" or "a", then the name after "+N"
    for (const TextureUse& use : uses) {
        if (use.leftOut) continue;
        if (const char frame = frameOf(use.name)) {
            frames[(isDigit(frame) ? "0" : "a") + lowerAscii(use.name.substr(2))].insert(frame);
        }
    }
    std::set<std::string> done;
    for (TextureUse& use : uses) {
        const char frame = use.leftOut ? 0 : frameOf(use.name);
        if (frame == 0) continue;
        const char first = isDigit(frame) ? '0' : 'a';
        const std::string key = std::string(1, first) + lowerAscii(use.name.substr(2));
        if (!done.insert(key).second) continue;
        const std::set<char>& have = frames[key];
        char last = *have.rbegin();
        if (last == first) ++last;
        for (char f = first; f <= last; ++f) {
            if (have.count(f) == 0) use.addedFrames.push_back('+' + std::string(1, f) + use.name.substr(2));
        }
        if (first == 'a' && frames.count("0" + key.substr(1)) == 0) {
            for (const char f : {'0', '1'}) use.addedFrames.push_back('+' + std::string(1, f) + use.name.substr(2));
        }
    }
}

}  // namespace

std::vector<TextureUse> textureUses(const LevelData& level) {
    std::vector<TextureUse> uses;
    std::map<std::string, std::size_t> index;  // lower-case name to its place in `uses`
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        for (const BrushRecord& brush : level.brushTable) {
            if (brush.ownerEntity != e) continue;
            const std::string name(brush.texture.text());
            const auto [at, added] = index.emplace(lowerAscii(name), uses.size());
            if (added) {
                TextureUse use{name, 0, textureNameProblem(name), {}};
                if (!use.leftOut) use.leftOut = textureLengthProblem(name);
                uses.push_back(std::move(use));
            }
            ++uses[at->second].brushes;
        }
    }
    addMissingFrames(uses);
    return uses;
}

bool needsSkip(const std::vector<TextureUse>& uses) {
    for (const TextureUse& use : uses) {
        if (lowerAscii(use.name) == SkipTexture) return false;
    }
    return true;
}

std::vector<WadTexture> wadTextures(const std::vector<TextureUse>& uses) {
    // Compilers find a texture in any letter case and give the compiled map
    // the wad's spelling; engines then tell a sky by "sky" and an animation's
    // frames by their names in exact case (a sky named SKY1 crashes one).
    // So the wad's names are in lower case, the lettering as the level has it.
    std::vector<WadTexture> textures;
    for (const TextureUse& use : uses) {
        if (use.leftOut) continue;
        textures.push_back(WadTexture{lowerAscii(use.name), placeholderPicture(use.name)});
        for (const std::string& frame : use.addedFrames) {
            textures.push_back(WadTexture{lowerAscii(frame), placeholderPicture(frame)});
        }
    }
    if (needsSkip(uses)) textures.push_back(WadTexture{std::string(SkipTexture), placeholderPicture(SkipTexture)});
    return textures;
}

}  // namespace tamro
