/*
 * Reads an entity's key lines twice, by the compiler's token rules and by the editor's, and turns
 * what either reading stumbles on into finding texts. On the compiler's side keyTokens splits one
 * line and keyPairs makes pairs of it or says why it cannot; on the editor's side editorEntity
 * runs editorTokens over the lines in order, because pairing carries from one line to the next.
 * checkEntity joins both by line index and then judges the entity as a whole: classname, targets,
 * class and origin. Tokens and pairs are views into the line's text, so that text must outlive
 * them. Class and target names are looked up by binary search and must be sorted beforehand.
 */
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

// Returns a narrower view of the same bytes. A text of nothing but white space shrinks to an empty
// view, which is how a key of blanks ends up reported as an empty key.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes its length from `a` alone and would
    // read past the end of a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds A to Z by hand, 'A' (65) becoming 'a' (97), so the result does not depend
               // on the locale and other bytes compare as they are.
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Classnames the game spawns as points: brushes they own become a model that
// is never drawn.
bool isPointClass(std::string_view name) {
    static constexpr std::array<std::string_view, 7> Prefixes{"light_",   "info_",    "item_", "weapon_",
                                                              "monster_", "ambient_", "misc_"};
    // "light" stands here because the prefix "light_" does not match the bare name. trigger_relay
    // and trigger_counter are here so that isBrushClass, which asks this function, leaves them out
    // of its "trigger_" names.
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
    // A name that neither function knows is neither point nor brush, so without definitions
    // checkEntity makes no class finding for it.
    return (name.starts_with("func_") || name.starts_with("trigger_")) && !isPointClass(name);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a number the editor reads from `at` ends: at a blank, a ")" or the
// line's end, or npos where the bytes are not one. An integer is a sign or
// digits or both ("-" alone is one); a decimal has digits, a point, an
// exponent in any mix (".", "1e", "5e+").
std::size_t editorNumberEnd(std::string_view line, std::size_t at) {
    // Takes an index equal to the size as well, so a number that runs up to the end of the line
    // counts as delimited and line[i] is not touched.
    const auto delimits = [&](std::size_t i) {
        return i >= line.size() || isEditorBlank(static_cast<unsigned char>(line[i])) || line[i] == ')';
    };
    const auto digits = [&](std::size_t i) {
        while (i < line.size() && isDigit(line[i])) ++i;
        return i;
    };
    // The caller must pass `at` inside the line; there is no check here.
    const char c = line[at];
    const bool sign = c == '+' || c == '-';
    if (!sign && c != '.' && !isDigit(c)) return std::string_view::npos;
    if (c != '.') {
        // The integer reading comes first: "-" has no digits after the sign and still ends
        // properly at 1. For "12a" it stops at the "a", which is no delimiter, and the decimal
        // reading below stops there too, so the result is npos.
        const std::size_t end = digits(at + (sign ? 1 : 0));
        if (delimits(end)) return end;
    }
    // With a leading point `i` stays on it, so that the next step consumes it. In "1.5e+3" the
    // digits end at 1, the point and fraction take `i` to 3, the "e" to 4, and the sign with its
    // digits to 6, the end.
    std::size_t i = c == '.' ? at : digits(at + 1);
    if (i < line.size() && line[i] == '.') i = digits(i + 1);
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        ++i;
        if (i < line.size() && (line[i] == '+' || line[i] == '-' || isDigit(line[i]))) i = digits(i + 1);
    }
    return delimits(i) ? i : std::string_view::npos;
}

// Whether an "origin" value places nothing elsewhere: three zeros.
bool zeroOrigin(std::string_view value) {
    // Counts runs separated by spaces and gives up at the first byte that cannot belong to a zero.
    // "0 0 0" and "-0 0.0 0" pass; "0 0" has two runs and fails, as does "0 0 16" at its "1". A
    // tab is not taken as a separator and also fails.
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
    // Looked for in the whole line, comments included, since keyPairs refuses the line wherever
    // the NUL stands.
    result.nul = line.find('\0') != std::string_view::npos;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::size_t at = 0;
    // Stays set across blanks and comments until a token takes it over, so any number of line
    // feeds before a token count as one.
    bool lineEnd = false;
    while (true) {
        while (at < line.size() && isCompilerBlank(byte(at))) lineEnd |= line[at++] == '\n';
        if (at >= line.size()) break;
        if (line[at] == ';' || line.substr(at, 2) == "//") {
            // Stops on the line feed, not past it, so that the blank loop above sees it and marks
            // the next token as coming after a line end.
            at = line.find('\n', at);
            if (at == std::string_view::npos) break;
            continue;
        }
        KeyToken token{{}, line[at] == '"', lineEnd};
        lineEnd = false;
        if (!token.quoted) {
            const std::size_t start = at;
            // The bytes on both sides of an unquoted text are looked at, here the one before and
            // below the one after. In "ab", byte 233, "cd" the high byte splits the run into two
            // tokens and is recorded when "ab" ends. The first such byte is kept for the finding.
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
                    // Skipping the second byte matters most for a double backslash: in "a\\" the
                    // second one would otherwise be taken to escape the closing quote.
                    ++at;
                } else if (next != 'x' && (next < '0' || next > '9') && !result.unknownEscape) {
                    result.unknownEscape = std::string{'\\', next};
                }
            } else if (line[at] == '\\' && !result.unknownEscape) {
                result.unknownEscape = "\\";  // the line end comes next
            }
            ++at;
        }
        // The rest of the line is kept as a token, but keyPairs turns to `unclosedQuote` before it
        // looks at tokens, so this text is not paired.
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

EditorLine editorTokens(std::string_view line) {
    EditorLine result;
    const auto blank = [&](std::size_t i) { return isEditorBlank(static_cast<unsigned char>(line[i])); };
    // Leaves the position on the line end itself, which the main loop then skips as a blank. A
    // carriage return ends a comment here, while keyTokens waits for a line feed.
    const auto toLineEnd = [&](std::size_t i) {
        const std::size_t end = line.find_first_of("\n\r", i);
        return end == std::string_view::npos ? line.size() : end;
    };
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '/') {
            if (at + 1 < line.size() && line[at + 1] == '/') {
                if (line.substr(at + 2, 2) == "/ ") {
                    result.tokens.push_back({line.substr(at, 3), EditorToken::Kind::Comment});
                    // Only the three slashes are consumed: the words after them are read as
                    // ordinary tokens, so "/// x" gives a comment and then the text "x".
                    at += 3;
                } else {
                    at = toLineEnd(at);
                }
            } else {
                ++at;  // a lone slash is skipped
            }
        } else if (c == ';') {
            at = toLineEnd(at);
        } else if (std::string_view("{}()[]").find(c) != std::string_view::npos) {
            // Reached only where a token starts. The last branch runs on to a blank, so "a{" is a
            // single text and gives no mark.
            result.tokens.push_back({line.substr(at, 1), EditorToken::Kind::Mark});
            ++at;
        } else if (c == '"') {
            // A backslash escapes the quote after it; a line end ends the
            // escape, and an escaped quote before a line feed or "}" closes.
            const std::size_t start = ++at;
            bool escaped = false;
            while (at < line.size() && (line[at] != '"' || escaped)) {
                if (line[at] == '"' && at + 1 < line.size() && (line[at + 1] == '\n' || line[at + 1] == '}')) break;
                // A carriage return directly before a line feed changes nothing here; the line
                // feed that follows resets `escaped`. A lone carriage return resets it by itself.
                if (line[at] == '\n' || (line[at] == '\r' && line.substr(at + 1, 1) != "\n")) {
                    escaped = false;
                } else if (line[at] != '\r') {
                    // The second of two backslashes clears the flag, so a quote after such a pair
                    // closes the text.
                    escaped = line[at] == '\\' && !escaped;
                }
                ++at;
            }
            if (at >= line.size()) {
                // The tokens before the open quote are returned, but its own text is dropped.
                result.unclosedQuote = true;
                return result;
            }
            result.tokens.push_back({line.substr(start, at - start), EditorToken::Kind::Text});
            ++at;
        } else if (blank(at)) {
            ++at;
        } else if (const std::size_t end = editorNumberEnd(line, at); end != std::string_view::npos) {
            // Here `end` lies at least one byte past `at`, so the loop moves on. "200)" becomes
            // the number "200" and then the mark ")", whereas "200x" falls through to the text
            // branch.
            result.tokens.push_back({line.substr(at, end - at), EditorToken::Kind::Number});
            at = end;
        } else {
            const std::size_t start = at++;
            while (at < line.size() && !blank(at)) ++at;
            result.tokens.push_back({line.substr(start, at - start), EditorToken::Kind::Text});
        }
    }
    return result;
}

KeyLine keyPairs(const KeyTokens& line) {
    // Must come first: the last token of such a line is cut short, so its token count says nothing
    // about pairing.
    if (line.unclosedQuote) return {LineReading::Unclosed, {}};
    const std::size_t count = line.tokens.size();
    KeyLine result;
    for (std::size_t i = 0; i < count; i += 2) {
        const std::string_view key = line.tokens[i].text;
        // Returns at once, so Unpaired outranks a Cut found in an earlier pair and also a NUL. The
        // test goes by the token's text, so a quoted "{" as a key counts too.
        if (key == "{" || key == "}" || i + 1 == count) return {LineReading::Unpaired, {}};
        // Only the value's flag matters. "a" "b", a line feed and "c" "d" make two good pairs, but
        // "a", a line feed and "b" make the line Cut.
        if (line.tokens[i + 1].afterLineEnd) result.reading = LineReading::Cut;
        result.pairs.push_back({trimmed(key), line.tokens[i + 1].text, key});
    }
    if (line.nul) result.reading = LineReading::Cut;
    // Keeps the rule that pairs are present only with the reading Pairs, so entityValue can take
    // them without asking for the reading.
    if (result.reading != LineReading::Pairs) result.pairs.clear();
    return result;
}

std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key) {
    std::optional<std::string> value;
    for (const auto& keyLine : entity.keyLines) {
        for (const KeyPair& pair : keyPairs(keyTokens(keyLine.text())).pairs) {
            // Keeps overwriting, so a later pair wins. The value is copied into a string of its
            // own, and a line that does not read as Pairs adds nothing.
            if (pair.key == key) value = std::string(pair.value);
        }
    }
    return value;
}

// Ignores case, unlike the other classname tests here, so "Func_Detail" is merged as well.
bool mergedIntoWorld(std::string_view classname) {
    static constexpr std::array<std::string_view, 6> Merged{
        "func_detail",      "func_group",        "func_detail_illusionary",
        "func_detail_wall", "func_detail_fence", "func_illusionary_visblocker"};
    return std::any_of(Merged.begin(), Merged.end(),
                       [&](std::string_view name) { return equalsIgnoringCase(classname, name); });
}

bool hasOrigin(const EntityRecord& entity) {
    // An "origin" pair counts even with an empty value, since only its presence is asked for.
    return entity.originFlag == 1 || entityValue(entity, "origin").has_value();
}

EntityClasses entityClasses(std::string_view fgd, std::string file) {
    EntityClasses classes{std::move(file), {}, {}};
    // Jumps from one "@" to the next. "@PointClass base(Target) = light_spot : ..." gives
    // "light_spot": the name starts after the "=" and any white space, and ends at white space,
    // ":" or "[".
    for (std::size_t at = fgd.find('@'); at != std::string_view::npos; at = fgd.find('@', at + 1)) {
        const bool point = fgd.substr(at + 1, 10) == "PointClass" || fgd.substr(at + 1, 10) == "pointclass";
        const bool solid = fgd.substr(at + 1, 10) == "SolidClass" || fgd.substr(at + 1, 10) == "solidclass";
        if (!point && !solid) continue;
        const std::size_t equals = fgd.find('=', at);
        // With no "=" from here to the end, later entries cannot have one either, so the search
        // can stop.
        if (equals == std::string_view::npos) break;
        std::size_t start = equals + 1;
        while (start < fgd.size() && isCSpace(fgd[start])) ++start;
        std::size_t end = start;
        while (end < fgd.size() && !isCSpace(fgd[end]) && fgd[end] != ':' && fgd[end] != '[') ++end;
        if (end > start) (point ? classes.point : classes.solid).emplace_back(fgd.substr(start, end - start));
    }
    // checkEntity looks names up with std::binary_search, which needs this order.
    std::sort(classes.point.begin(), classes.point.end());
    std::sort(classes.solid.begin(), classes.solid.end());
    return classes;
}

namespace {

// How the editor takes an entity's key lines: texts paired as keys and
// values across the lines; anything else, or a key left without a value,
// and it does not open the map.
struct EditorEntity {
    bool unknown = false;  // a quote it reads on past the line
    bool fails = false;
    std::vector<std::optional<std::string_view>> number, mark;  // by line: the first one
    std::optional<std::size_t> keyLeft;                         // the line of a key without a value
};

EditorEntity editorEntity(const EntityRecord& entity) {
    EditorEntity result;
    // Sized for all lines up front, because checkEntity indexes them by line even when the loop
    // below returns early at an open quote.
    result.number.resize(entity.keyLines.size());
    result.mark.resize(entity.keyLines.size());
    bool wantValue = false;
    std::size_t keyLine = 0;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const EditorLine line = editorTokens(entity.keyLines[k].text());
        for (const EditorToken& token : line.tokens) {
            using Kind = EditorToken::Kind;
            // A comment is harmless between pairs, but where a value is due it takes the value's
            // place and makes the reading fail.
            if (token.kind == Kind::Comment && !wantValue) continue;
            if (token.kind == Kind::Number && !result.number[k]) result.number[k] = token.text;
            if (token.kind == Kind::Mark && !result.mark[k]) result.mark[k] = token.text;
            result.fails |= token.kind != Kind::Text;
            // Flips for tokens that are not texts too, so pairing stays in step after a failure.
            // The state survives the line's end: a key left open on one line takes the next line's
            // first token as its value.
            wantValue = !wantValue;
            if (wantValue) keyLine = k;
        }
        if (line.unclosedQuote) {
            result.unknown = true;
            // What the quote swallows is not known from here on, so no claim is made about later
            // lines or a key left over.
            return result;
        }
    }
    if (wantValue) {
        result.fails = true;
        result.keyLeft = keyLine;
    }
    return result;
}

}  // namespace

void checkEntity(const EntityRecord& entity, const EntityPlace& place, std::vector<std::string>& texts) {
    const EditorEntity editor = editorEntity(entity);
    const bool editorFails = editor.fails || editor.unknown;
    bool editorSaid = false;  // a finding says that the editor does not open the map
    std::vector<std::string> unpaired, cut, unclosed, lineTexts;
    std::vector<std::string_view> keys;
    std::optional<std::string_view> classname, originKey;
    std::vector<std::pair<std::string_view, std::string_view>> targets;
    for (std::size_t k = 0; k < entity.keyLines.size(); ++k) {
        const std::string_view line = entity.keyLines[k].text();
        if (line.empty()) continue;  // not written
        const KeyTokens tokens = keyTokens(line);
        // Numbers count from 1 and include empty lines, which are skipped but keep their place.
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
        // An unclosed line goes on to the checks of its tokens, but it has no pairs, so it cannot
        // supply a classname, an origin or a target.
        if (read.reading == LineReading::Unclosed) unclosed.push_back(number);
        if (tokens.unknownEscape) lineTexts.push_back(sayText(Said::UnknownEscape, {number, *tokens.unknownEscape}));
        if (tokens.escapedQuoteAtEnd) lineTexts.push_back(sayText(Said::EscapedQuoteAtEnd, {number}));
        if (tokens.escapedQuoteInside) lineTexts.push_back(sayText(Said::EscapedQuoteInside, {number}));
        if (tokens.byteBesideUnquoted) {
            lineTexts.push_back(sayText(Said::ByteOutsideQuotes, {number, byteText(*tokens.byteBesideUnquoted)}));
        }
        if (tokens.quoteInUnquoted) lineTexts.push_back(sayText(Said::QuoteInUnquoted, {number}));
        // The editor reads an unquoted text that looks like a number as a
        // number, where it wants a key or a value; a brace or bracket likewise.
        if (editor.number[k]) lineTexts.push_back(sayText(Said::UnquotedNumber, {number, *editor.number[k]}));
        if (editor.mark[k]) lineTexts.push_back(sayText(Said::EditorMark, {number, *editor.mark[k]}));
        // Recorded so that the finding about a leftover key does not repeat below that the editor
        // fails.
        editorSaid |= editor.number[k] || editor.mark[k];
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
            // Holds the keys as written, so "origin" and "origin " are no duplicates here although
            // their trimmed keys are equal.
            keys.push_back(pair.written);
            if (pair.key == "classname") classname = pair.value;  // the last one counts
            if (pair.key == "origin") originKey = pair.value;
            if (pair.key == "target" || pair.key == "killtarget") targets.emplace_back(pair.key, pair.value);
        }
    }
    if (!unpaired.empty()) {
        texts.push_back(
            sayText(editorFails ? Said::NotAPair : Said::NotAPairEditorReads, {listText(unpaired)}, unpaired.size()));
    }
    if (!cut.empty()) {
        // After an open quote the editor's reading is unknown, so the text that says it fails is
        // not used.
        const bool fails = editor.fails && !editor.unknown;
        texts.push_back(sayText(fails ? Said::NoValueEditorFails : Said::NoValueOnLine, {listText(cut)}, cut.size()));
    }
    editorSaid |= !unpaired.empty() || (!cut.empty() && editor.fails && !editor.unknown);
    if (!unclosed.empty()) texts.push_back(sayText(Said::UnclosedQuote, {listText(unclosed)}, unclosed.size()));
    for (std::string& text : lineTexts) texts.push_back(std::move(text));
    // An odd token on one line shifts the pairing of the lines after it, so a leftover key is
    // often a mere consequence; it is reported only when no other finding has said that the editor
    // fails.
    if (editor.keyLeft && !editor.unknown && !editorSaid) {
        texts.push_back(sayText(Said::EditorKeyLeft, {decimalText(static_cast<std::int64_t>(*editor.keyLeft + 1))}));
    }
    if (!classname) texts.push_back(sayText(Said::NoClassname));
    // A missing classname also compares unequal to "worldspawn", so a first entity without one
    // gets both NoClassname and FirstNoClass.
    if (place.first && classname != "worldspawn") {
        texts.push_back(classname ? sayText(Said::FirstNotWorld, {*classname}) : sayText(Said::FirstNoClass));
    }
    const std::string origin =
        decimalText(entity.originX) + ' ' + decimalText(entity.originY) + ' ' + decimalText(entity.originZ);
    if (entity.originFlag > 1) texts.push_back(sayText(Said::OriginFlag, {decimalText(entity.originFlag), origin}));
    // A null list skips the check. Each target and killtarget pair is looked up, including
    // repeated ones.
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
    // Given definitions replace the built-in name rules altogether; the rules serve only when
    // there are none.
    const bool point = classname && (classes ? listed(classes->point, *classname) : isPointClass(*classname));
    const bool solid = classname && (classes ? listed(classes->solid, *classname) : isBrushClass(*classname));
    // The checks below concern brushes and origins of entities other than the first, whose brushes
    // are the world itself.
    if (place.first) return;
    if (place.ownedBrushes == 0 && solid) texts.push_back(sayText(Said::EmptyBrushEntity, {*classname}));
    // The bound itself is allowed: 4096 passes and -4097 is reported. Only an origin line is
    // measured, not an "origin" key.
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
