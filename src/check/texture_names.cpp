#include "check/texture_names.h"

#include <algorithm>

#include "base/decimal.h"
#include "check/finding_texts.h"

namespace tamro {

namespace {

constexpr std::size_t LongestTexture = 15;  // what compilers' texture tables hold

// How the editor takes the name: it skips its blanks, reads a quoted text
// up to the next double quote (on the next face line, if the name has none)
// or else a run of bytes up to a blank, and then wants the five numbers.
enum class EditorTakes { Name, NoMap, NoBrush };

struct EditorReading {
    EditorTakes takes = EditorTakes::Name;
    std::optional<unsigned char> splitAt;  // the first blank inside the name
};

EditorReading editorReading(std::string_view name) {
    const auto blank = [](char c) { return isEditorBlank(static_cast<unsigned char>(c)); };
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    // Nothing: the first number is read as the name, and one is missing.
    if (name.empty()) return {EditorTakes::NoMap, {}};
    if (name.front() == '"') {
        // A lone quote takes the next face line's name as its closing quote,
        // so that every second face line is lost: too few for a brush.
        if (name.size() == 1) return {EditorTakes::NoBrush, {}};
        const std::size_t close = name.find('"', 1);
        if (close == std::string_view::npos || close + 1 != name.size()) return {EditorTakes::NoMap, {}};
        return {};
    }
    const auto split = std::find_if(name.begin(), name.end(), blank);
    if (split != name.end()) return {EditorTakes::NoMap, static_cast<unsigned char>(*split)};
    return {};
}

struct Reading {
    std::optional<std::string> problem;    // what the compiler makes of the name, if not what it says
    std::optional<std::string> editor;     // where the editor fails that `problem` does not say
    std::optional<std::string_view> read;  // the name the compiler goes on with
};

Reading reading(std::string_view name) {
    const EditorReading editor = editorReading(name);
    const bool noMap = editor.takes == EditorTakes::NoMap;
    const std::optional<std::string> split =
        noMap && editor.splitAt ? std::optional(sayText(Said::EditorSplit, {byteText(*editor.splitAt)})) : std::nullopt;
    if (name.empty()) return {sayText(Said::EmptyTexture), {}, {}};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    // A NUL or a line feed ends the face line for a compiler, wherever it
    // stands; the editor reads on past a NUL, and takes a line feed for a blank.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (byte(i) == 0) return {sayText(Said::TextureEndsLine, {byteText(byte(i))}), split, {}};
        if (byte(i) == '\n') {
            return {sayText(noMap ? Said::TextureLineFeed : Said::TextureLineFeedBlank, {byteText(byte(i))}), {}, {}};
        }
    }
    std::size_t first = 0, last = name.size();
    while (first < last && isCompilerBlank(byte(first))) ++first;
    while (last > first && isCompilerBlank(byte(last - 1))) --last;
    if (first == last) return {sayText(noMap ? Said::WhiteSpaceTexture : Said::CompilerBlankTexture), {}, {}};
    for (std::size_t i = first; i < last; ++i) {
        if (!isCompilerBlank(byte(i))) continue;
        // The compiler splits at every one of its blanks, the editor only at its own.
        if (!noMap) return {sayText(Said::TextureSplitForCompiler, {byteText(byte(i))}), {}, {}};
        const unsigned char at = isEditorBlank(byte(i)) || !editor.splitAt ? byte(i) : *editor.splitAt;
        return {sayText(Said::TextureSplit, {byteText(at)}), {}, {}};
    }
    const std::string_view read = name.substr(first, last - first);
    if (read.front() == '"') {
        return {sayText(editor.takes == EditorTakes::NoBrush ? Said::TextureLoneQuote : Said::TextureQuote), {}, {}};
    }
    if (read.front() == ';' || read.substr(0, 2) == "//") {
        return {sayText(Said::TextureComment, {read.front() == ';' ? ";" : "//"}), split, {}};
    }
    const std::string_view part = read.substr(read.rfind('/') + 1);
    if (part.empty() || part == "." || part == "..") return {sayText(Said::TextureFolder, {read}), split, {}};
    if (first != 0) return {sayText(Said::TextureStartsWith, {byteText(byte(0)), read}), split, read};
    if (last != name.size()) return {sayText(Said::TextureEndsWith, {byteText(byte(last)), read}), split, read};
    return {{}, split, read};
}

}  // namespace

std::optional<std::string> textureNameProblem(std::string_view name) { return reading(name).problem; }

std::optional<std::string> textureLengthProblem(std::string_view name) {
    if (name.size() <= LongestTexture) return std::nullopt;
    return sayText(Said::TextureLength, {decimalText(static_cast<std::int64_t>(name.size()))});
}

std::optional<std::string_view> compilerTextureName(std::string_view name) { return reading(name).read; }

std::vector<std::string> textureFindings(std::string_view name) {
    Reading read = reading(name);
    std::vector<std::string> texts;
    if (read.problem) texts.push_back(std::move(*read.problem));
    if (read.editor) texts.push_back(std::move(*read.editor));
    // The table holds the name the compiler reads: without its folders and
    // the blanks at its ends.
    const std::string_view held = read.read ? read.read->substr(read.read->rfind('/') + 1) : name;
    if (auto problem = textureLengthProblem(held)) texts.push_back(std::move(*problem));
    if (read.read) {
        for (std::string& note : textureNameNotes(*read.read)) texts.push_back(std::move(note));
    }
    return texts;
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
