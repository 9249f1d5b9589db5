#include "check/texture_names.h"

#include "base/decimal.h"
#include "check/finding_texts.h"

namespace tamro {

namespace {

constexpr std::size_t LongestTexture = 15;  // what compilers' texture tables hold

std::string byteText(unsigned char byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "byte 0x";
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
    if (byte == ' ') text += " (a space)";
    if (byte == '\t') text += " (a tab)";
    return text;
}

}  // namespace

std::optional<std::string> textureNameProblem(std::string_view name) {
    if (name.empty()) return sayText(Said::EmptyTexture);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    // A NUL or a line feed ends the face line for a compiler, wherever it stands.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (byte(i) == 0 || byte(i) == '\n') return sayText(Said::TextureEndsLine, {byteText(byte(i))});
    }
    std::size_t first = 0, last = name.size();
    while (first < last && isCompilerBlank(byte(first))) ++first;
    while (last > first && isCompilerBlank(byte(last - 1))) --last;
    if (first == last) return sayText(Said::WhiteSpaceTexture);
    for (std::size_t i = first; i < last; ++i) {
        if (isCompilerBlank(byte(i))) return sayText(Said::TextureSplit, {byteText(byte(i))});
    }
    const std::string_view read = name.substr(first, last - first);
    if (read.front() == '"') return sayText(Said::TextureQuote);
    if (read.front() == ';' || read.substr(0, 2) == "//") {
        return sayText(Said::TextureComment, {read.front() == ';' ? ";" : "//"});
    }
    if (read == "." || read == ".." || read.back() == '/') return sayText(Said::TextureFolder, {read});
    if (first != 0) return sayText(Said::TextureStartsWith, {byteText(byte(0)), read});
    if (last != name.size()) return sayText(Said::TextureEndsWith, {byteText(byte(last)), read});
    return std::nullopt;
}

std::optional<std::string> textureLengthProblem(std::string_view name) {
    if (name.size() <= LongestTexture) return std::nullopt;
    return sayText(Said::TextureLength, {decimalText(static_cast<std::int64_t>(name.size()))});
}

}  // namespace tamro
