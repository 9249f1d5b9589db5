#include "check/texture_names.h"

#include <algorithm>

#include "base/decimal.h"
#include "check/finding_texts.h"

namespace tamro {

namespace {

constexpr std::size_t LongestTexture = 15;  // what compilers' texture tables hold

}  // namespace

std::optional<std::string> textureNameProblem(std::string_view name) {
    if (name.empty()) return sayText(Said::EmptyTexture);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    // A NUL or a line feed ends the face line for a compiler, wherever it
    // stands; the editor reads on past a NUL, and a line feed breaks its line too.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (byte(i) == 0) return sayText(Said::TextureEndsLine, {byteText(byte(i))});
        if (byte(i) == '\n') return sayText(Said::TextureLineFeed, {byteText(byte(i))});
    }
    std::size_t first = 0, last = name.size();
    while (first < last && isCompilerBlank(byte(first))) ++first;
    while (last > first && isCompilerBlank(byte(last - 1))) --last;
    if (first == last) return sayText(Said::WhiteSpaceTexture);
    for (std::size_t i = first; i < last; ++i) {
        // The editor splits at blanks too, but reads bytes of 128 or more as letters.
        if (isCompilerBlank(byte(i))) {
            return sayText(byte(i) >= 128 ? Said::TextureSplitHigh : Said::TextureSplit, {byteText(byte(i))});
        }
    }
    const std::string_view read = name.substr(first, last - first);
    if (read.front() == '"') return sayText(Said::TextureQuote);
    if (read.front() == ';' || read.substr(0, 2) == "//") {
        return sayText(Said::TextureComment, {read.front() == ';' ? ";" : "//"});
    }
    const std::string_view part = read.substr(read.rfind('/') + 1);
    if (part.empty() || part == "." || part == "..") return sayText(Said::TextureFolder, {read});
    if (first != 0) return sayText(Said::TextureStartsWith, {byteText(byte(0)), read});
    if (last != name.size()) return sayText(Said::TextureEndsWith, {byteText(byte(last)), read});
    return std::nullopt;
}

std::optional<std::string> textureLengthProblem(std::string_view name) {
    if (name.size() <= LongestTexture) return std::nullopt;
    return sayText(Said::TextureLength, {decimalText(static_cast<std::int64_t>(name.size()))});
}

std::vector<std::string> textureNameNotes(std::string_view name) {
    std::vector<std::string> notes;
    const std::size_t slash = name.rfind('/');
    const std::string_view read = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (slash != std::string_view::npos) notes.push_back(sayText(Said::TexturePath, {name, read}));
    if (read.starts_with('+') && read.size() > 1) {
        const char frame = read[1];
        const bool valid =
            (frame >= '0' && frame <= '9') || (frame >= 'a' && frame <= 'j') || (frame >= 'A' && frame <= 'J');
        if (!valid) notes.push_back(sayText(Said::AnimFrame, {name}));
    }
    return notes;
}

SpecialTexture specialTexture(std::string_view name) {
    static constexpr std::string_view Origin = "origin";
    if (name.size() == Origin.size() &&
        std::equal(name.begin(), name.end(), Origin.begin(), [](char c, char o) { return (c | 0x20) == o; })) {
        return SpecialTexture::Origin;
    }
    if (name.ends_with("antiregion")) return SpecialTexture::Antiregion;
    if (name.ends_with("region")) return SpecialTexture::Region;
    return SpecialTexture::None;
}

}  // namespace tamro
