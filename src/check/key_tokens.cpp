#include "check/key_tokens.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "base/decimal.h"
#include "check/finding_texts.h"
#include "check/texture_names.h"

namespace tamro {

namespace {

constexpr std::size_t LongestKey = 30;  // the game's engines hold 31 bytes with the closing NUL
constexpr int SoftBound = 4096;         // the editor's soft map bounds for the game

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Classnames the game spawns as points: brushes they own become a model that
// is never drawn.
bool isPointClass(std::string_view name) {
    static constexpr std::array<std::string_view, 7> Prefixes{"light_",   "info_",    "item_", "weapon_",
                                                              "monster_", "ambient_", "misc_"};
    static constexpr std::array<std::string_view, 10> Names{
        "light",        "path_corner",       "air_bubbles",   "viewthing",       "event_lightning",
        "trap_shooter", "trap_spikeshooter", "trigger_relay", "trigger_counter", "testplayerstart"};
    for (const std::string_view prefix : Prefixes) {
        if (name.starts_with(prefix)) return true;
    }
    return std::find(Names.begin(), Names.end(), name) != Names.end();
}

// Classnames made of brushes, where no definitions are given.
bool isBrushClass(std::string_view name) {
    return (name.starts_with("func_") || name.starts_with("trigger_")) && !isPointClass(name);
}

// "200", "-1.5", "+3", ".5", "1e3": what the editor's tokenizer takes for a number.
bool looksLikeNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - start;
    };
    std::size_t count = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        count += digits();
    }
    if (count == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == text.size();
}

// Whether an "origin" value places nothing elsewhere: three zeros.
bool zeroOrigin(std::string_view value) {
    std::size_t numbers = 0;
    bool inNumber = false;
    for (const char c : value) {
        if (c == ' ') {
            inNumber = false;
            continue;
        }
        if (c != '0' && c != '.' && c != '-' && c != '+') return false;
        if (!inNumber) ++numbers;
        inNumber = true;
    }
    return numbers == 3;
}

}  // namespace

KeyTokens keyTokens(std::string_view line) {
    KeyTokens result;
    result.nul = line.find('\0') != std::string_view::npos;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::size_t at = 0;
    bool lineEnd = false;
    while (true) {
        while (at < line.size() && isCompilerBlank(byte(at))) lineEnd |= line[at++] == '\n';
        if (at >= line.size()) break;
        if (line[at] == ';' || line.substr(at, 2) == "//") {
            at = line.find('\n', at);
            if (at == std::string_view::npos) break;
            continue;
        }
        KeyToken token{{}, line[at] == '"', lineEnd};
        lineEnd = false;
        if (!token.quoted) {
            const std::size_t start = at;
            if (start > 0 && byte(start - 1) >= 128 && !result.byteBesideUnquoted) {
                result.byteBesideUnquoted = byte(start - 1);
            }
            while (at < line.size() && !isCompilerBlank(byte(at))) result.quoteInUnquoted |= line[at++] == '"';
            if (at < line.size() && byte(at) >= 128 && !result.byteBesideUnquoted) result.byteBesideUnquoted = byte(at);
            token.text = line.substr(start, at - start);
            result.tokens.push_back(token);
            continue;
        }
        const std::size_t start = ++at;
        while (at < line.size() && line[at] != '"') {
            if (line[at] == '\\' && at + 1 < line.size()) {
                const char next = line[at + 1];
                if (next == '"') {
                    // The line end follows the key line in the map.
                    const bool atEnd = at + 2 == line.size() || line[at + 2] == '\r' || line[at + 2] == '\n';
                    (atEnd ? result.escapedQuoteAtEnd : result.escapedQuoteInside) = true;
                    if (!atEnd) ++at;
                } else if (std::string_view("nrt'b\\").find(next) != std::string_view::npos) {
                    ++at;
                } else if (next != 'x' && (next < '0' || next > '9') && !result.unknownEscape) {
                    result.unknownEscape = std::string{'\\', next};
                }
            } else if (line[at] == '\\' && !result.unknownEscape) {
                result.unknownEscape = "\\";  // the line end comes next
            }
            ++at;
        }
        if (at >= line.size()) {
            result.unclosedQuote = true;
            token.text = line.substr(start);
            result.tokens.push_back(token);
            break;
        }
        token.text = line.substr(start, at - start);
        result.tokens.push_back(token);
        ++at;
    }
    return result;
}

KeyLine keyPairs(const KeyTokens& line) {
    if (line.unclosedQuote) return {LineReading::Unclosed, {}};
    const std::size_t count = line.tokens.size();
    KeyLine result;
    for (std::size_t i = 0; i < count; i += 2) {
        const std::string_view key = line.tokens[i].text;
        if (key == "{" || key == "}" || i + 1 == count) return {LineReading::Unpaired, {}};
        if (line.tokens[i + 1].afterLineEnd) result.reading = LineReading::Cut;
        result.pairs.push_back({trimmed(key), line.tokens[i + 1].text, key});
    }
    if (line.nul) result.reading = LineReading::Cut;
    if (result.reading != LineReading::Pairs) result.pairs.clear();
    return result;
}

std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key) {
    std::optional<std::string> value;
    for (const auto& keyLine : entity.keyLines) {
        for (const KeyPair& pair : keyPairs(keyTokens(keyLine.text())).pairs) {
            if (pair.key == key) value = std::string(pair.value);
        }
    }
    return value;
}

bool mergedIntoWorld(std::string_view classname) {
    static constexpr std::array<std::string_view, 6> Merged{
        "func_detail",      "func_group",        "func_detail_illusionary",
        "func_detail_wall", "func_detail_fence", "func_illusionary_visblocker"};
    return std::any_of(Merged.begin(), Merged.end(),
                       [&](std::string_view name) { return equalsIgnoringCase(classname, name); });
}

bool hasOrigin(const EntityRecord& entity) {
    return entity.originFlag == 1 || entityValue(entity, "origin").has_value();
}

EntityClasses entityClasses(std::string_view fgd, std::string file) {
    EntityClasses classes{std::move(file), {}, {}};
    for (std::size_t at = fgd.find('@'); at != std::string_view::npos; at = fgd.find('@', at + 1)) {
        const bool point = fgd.substr(at + 1, 10) == "PointClass" || fgd.substr(at + 1, 10) == "pointclass";
        const bool solid = fgd.substr(at + 1, 10) == "SolidClass" || fgd.substr(at + 1, 10) == "solidclass";
        if (!point && !solid) continue;
        const std::size_t equals = fgd.find('=', at);
        if (equals == std::string_view::npos) break;
        std::size_t start = equals + 1;
        while (start < fgd.size() && isCSpace(fgd[start])) ++start;
        std::size_t end = start;
        while (end < fgd.size() && !isCSpace(fgd[end]) && fgd[end] != ':' && fgd[end] != '[') ++end;
        if (end > start) (point ? classes.point : classes.solid).emplace_back(fgd.substr(start, end - start));
    }
    std::sort(classes.point.begin(), classes.point.end());
    std::sort(classes.solid.begin(), classes.solid.end());
    return classes;
}

void checkEntity(const EntityRecord& entity, const EntityPlace& place, std::vector<std::string>& texts) {
    std::vector<std::string> unpaired, cut, unclosed, lineTexts;
    std::vector<std::string_view> keys;
    std::optional<std::string_view> classname, originKey;
    std::vector<std::pair<std::string_view, std::string_view>> targets;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const std::string_view line = entity.keyLines[k].text();
        if (line.empty()) continue;  // not written
        const KeyTokens tokens = keyTokens(line);
        const std::string number = decimalText(static_cast<std::int64_t>(k + 1));
        const KeyLine read = keyPairs(tokens);
        // An unclosed quote is read on into the next line: what it cuts is
        // taken, mangled, rather than refused.
        if (read.reading == LineReading::Unpaired) {
            unpaired.push_back(number);
            continue;
        }
        if (read.reading == LineReading::Cut) {
            cut.push_back(number);
            continue;
        }
        if (read.reading == LineReading::Unclosed) unclosed.push_back(number);
        if (tokens.unknownEscape) lineTexts.push_back(sayText(Said::UnknownEscape, {number, *tokens.unknownEscape}));
        if (tokens.escapedQuoteAtEnd) lineTexts.push_back(sayText(Said::EscapedQuoteAtEnd, {number}));
        if (tokens.escapedQuoteInside) lineTexts.push_back(sayText(Said::EscapedQuoteInside, {number}));
        if (tokens.byteBesideUnquoted) {
            lineTexts.push_back(sayText(Said::ByteOutsideQuotes, {number, byteText(*tokens.byteBesideUnquoted)}));
        }
        if (tokens.quoteInUnquoted) lineTexts.push_back(sayText(Said::QuoteInUnquoted, {number}));
        // The editor reads an unquoted text that looks like a number as a
        // number, where it wants a key or a value.
        for (const KeyToken& token : tokens.tokens) {
            if (!token.quoted && looksLikeNumber(token.text)) {
                lineTexts.push_back(sayText(Said::UnquotedNumber, {number, token.text}));
                break;
            }
        }
        for (const KeyPair& pair : read.pairs) {
            if (pair.key.size() > LongestKey) {
                lineTexts.push_back(
                    sayText(Said::LongKey, {number, decimalText(static_cast<std::int64_t>(pair.key.size()))}));
            }
            if (pair.value.starts_with('}')) lineTexts.push_back(sayText(Said::BraceValue, {number}));
            if (pair.key.empty()) {
                lineTexts.push_back(sayText(Said::EmptyKey, {number}));
            } else if (pair.key != pair.written) {
                lineTexts.push_back(sayText(Said::TrimmedKey, {number, pair.written}));
            }
            if (pair.value.empty() && !pair.key.empty()) {
                lineTexts.push_back(sayText(Said::EmptyValue, {number, pair.key}));
            }
            // The editor keeps keys as written and the first of each.
            if (std::find(keys.begin(), keys.end(), pair.written) != keys.end()) {
                lineTexts.push_back(sayText(Said::DuplicateKey, {number, pair.written}));
            }
            keys.push_back(pair.written);
            if (pair.key == "classname") classname = pair.value;  // the last one counts
            if (pair.key == "origin") originKey = pair.value;
            if (pair.key == "target" || pair.key == "killtarget") targets.emplace_back(pair.key, pair.value);
        }
    }
    if (!unpaired.empty()) texts.push_back(sayText(Said::NotAPair, {listText(unpaired)}, unpaired.size()));
    if (!cut.empty()) texts.push_back(sayText(Said::NoValueOnLine, {listText(cut)}, cut.size()));
    if (!unclosed.empty()) texts.push_back(sayText(Said::UnclosedQuote, {listText(unclosed)}, unclosed.size()));
    for (std::string& text : lineTexts) texts.push_back(std::move(text));
    if (!classname) texts.push_back(sayText(Said::NoClassname));
    if (place.first && classname != "worldspawn") {
        texts.push_back(classname ? sayText(Said::FirstNotWorld, {*classname}) : sayText(Said::FirstNoClass));
    }
    const std::string origin =
        decimalText(entity.originX) + ' ' + decimalText(entity.originY) + ' ' + decimalText(entity.originZ);
    if (entity.originFlag > 1) texts.push_back(sayText(Said::OriginFlag, {decimalText(entity.originFlag), origin}));
    if (place.targetnames) {
        for (const auto& [key, name] : targets) {
            if (!std::binary_search(place.targetnames->begin(), place.targetnames->end(), name)) {
                texts.push_back(sayText(Said::MissingTarget, {key, name}));
            }
        }
    }
    const EntityClasses* classes = place.classes;
    const auto listed = [](const std::vector<std::string>& names, std::string_view name) {
        return std::binary_search(names.begin(), names.end(), name);
    };
    if (classname && classes && !listed(classes->point, *classname) && !listed(classes->solid, *classname)) {
        texts.push_back(sayText(Said::UnknownClass, {*classname, classes->file}));
    }
    const bool point = classname && (classes ? listed(classes->point, *classname) : isPointClass(*classname));
    const bool solid = classname && (classes ? listed(classes->solid, *classname) : isBrushClass(*classname));
    if (place.first) return;
    if (place.ownedBrushes == 0 && solid) texts.push_back(sayText(Said::EmptyBrushEntity, {*classname}));
    if (entity.originFlag == 1 && (std::abs(entity.originX) > SoftBound || std::abs(entity.originY) > SoftBound ||
                                   std::abs(entity.originZ) > SoftBound)) {
        texts.push_back(sayText(Said::EntitySoftBounds, {origin}));
    }
    if (place.ownedBrushes == 0) return;
    const std::string owned = decimalText(static_cast<std::int64_t>(place.ownedBrushes));
    if (point) texts.push_back(sayText(Said::PointWithBrushes, {*classname, owned}, place.ownedBrushes));
    // A brush entity is a model that the game places at its origin; an origin
    // brush makes the compiler move the brushes back first.
    const bool moves = entity.originFlag == 1 ? origin != "0 0 0" : originKey && !zeroOrigin(*originKey);
    if (moves && !place.originBrush && !(classname && mergedIntoWorld(*classname))) {
        texts.push_back(sayText(Said::MovedByOrigin,
                                {owned, entity.originFlag == 1 ? origin : std::string("its \"origin\" key")},
                                place.ownedBrushes));
    }
}

}  // namespace tamro
