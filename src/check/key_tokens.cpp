#include "check/key_tokens.h"

#include "base/decimal.h"
#include "check/finding_texts.h"
#include "check/texture_names.h"

namespace tamro {

KeyTokens keyTokens(std::string_view line) {
    KeyTokens result;
    result.nul = line.find('\0') != std::string_view::npos;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isCompilerBlank(byte(at))) ++at;
        if (at >= line.size() || line[at] == ';' || line.substr(at, 2) == "//") break;
        if (line[at] != '"') {
            const std::size_t start = at;
            while (at < line.size() && !isCompilerBlank(byte(at))) ++at;
            result.tokens.push_back(line.substr(start, at - start));
            continue;
        }
        const std::size_t start = ++at;
        while (at < line.size() && line[at] != '"') {
            if (line[at] == '\\') {
                result.backslash = true;
                const bool escapedQuote = at + 2 < line.size() && line[at + 1] == '"';
                if (escapedQuote || (at + 1 < line.size() && line[at + 1] == '\\')) ++at;
            }
            ++at;
        }
        if (at >= line.size()) {
            result.unclosedQuote = true;
            result.tokens.push_back(line.substr(start));
            break;
        }
        result.tokens.push_back(line.substr(start, at - start));
        ++at;
    }
    return result;
}

bool soundKeyLine(const KeyTokens& line) {
    if (line.nul) return false;
    if (line.tokens.empty()) return true;
    return line.tokens.size() == 2 && line.tokens[0] != "{" && line.tokens[0] != "}";
}

std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key) {
    std::optional<std::string> value;
    for (const auto& keyLine : entity.keyLines) {
        const KeyTokens tokens = keyTokens(keyLine.text());
        if (soundKeyLine(tokens) && !tokens.unclosedQuote && tokens.tokens.size() == 2 && tokens.tokens[0] == key) {
            value = std::string(tokens.tokens[1]);
        }
    }
    return value;
}

void checkEntity(const EntityRecord& entity, bool first, std::size_t ownedBrushes, std::vector<std::string>& texts) {
    std::vector<std::string> broken, unclosed, backslashes;
    std::optional<std::string_view> classname;
    bool originKey = false;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const std::string_view line = entity.keyLines[k].text();
        if (line.empty()) continue;  // not written
        const KeyTokens tokens = keyTokens(line);
        const std::string number = decimalText(static_cast<std::int64_t>(k + 1));
        // An unclosed quote is read on into the next line: a pair or a key
        // so cut is taken, mangled, rather than refused.
        if (tokens.unclosedQuote && !tokens.nul && (tokens.tokens.size() == 1 || tokens.tokens.size() == 2)) {
            unclosed.push_back(number);
        } else if (!soundKeyLine(tokens)) {
            broken.push_back(number);
            continue;
        }
        if (tokens.backslash) backslashes.push_back(number);
        if (tokens.tokens.size() == 2 && !tokens.unclosedQuote) {
            if (tokens.tokens[0] == "classname") classname = tokens.tokens[1];  // the last one counts
            if (tokens.tokens[0] == "origin") originKey = true;
        }
    }
    if (!broken.empty()) texts.push_back(sayText(Said::NotAPair, {listText(broken)}, broken.size()));
    if (!unclosed.empty()) texts.push_back(sayText(Said::UnclosedQuote, {listText(unclosed)}, unclosed.size()));
    if (!backslashes.empty()) {
        texts.push_back(sayText(Said::Backslash, {listText(backslashes)}, backslashes.size()));
    }
    if (!classname) texts.push_back(sayText(Said::NoClassname));
    if (first && classname != "worldspawn") {
        texts.push_back(classname ? sayText(Said::FirstNotWorld, {*classname}) : sayText(Said::FirstNoClass));
    }
    const std::string origin =
        decimalText(entity.originX) + ' ' + decimalText(entity.originY) + ' ' + decimalText(entity.originZ);
    if (entity.originFlag > 1) texts.push_back(sayText(Said::OriginFlag, {decimalText(entity.originFlag), origin}));
    // The world stays where it is; a brush entity is a model placed at its origin.
    if (!first && ownedBrushes > 0 && (entity.originFlag == 1 || originKey)) {
        texts.push_back(sayText(Said::MovedByOrigin,
                                {decimalText(static_cast<std::int64_t>(ownedBrushes)),
                                 entity.originFlag == 1 ? origin : std::string("its \"origin\" key")},
                                ownedBrushes));
    }
}

}  // namespace tamro
