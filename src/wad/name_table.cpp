/*
 * Cuts a text into lines and each line into tokens, and takes the first two tokens of a line as a
 * pair of names, kept in a map. A line that does not fit adds one problem with its number, and
 * reading goes on with the next. The skeleton writer goes the other way, from a level's texture
 * uses to lines in the same syntax.
 */
#include "wad/name_table.h"

#include "base/decimal.h"
#include "base/text.h"

namespace tamro {

namespace {

struct Token {
    std::string text;
    bool ok = true;  // false: a quote without its end
};

// The tokens of one line, as qbsp's parser cuts them: bytes up to 32 part
// them, a token starting with // or ; ends the line, "..." is one token.
std::vector<Token> lineTokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) ++at;
        if (at >= line.size()) break;
        // Seen only where a token starts: a//b stays one token, since the loop for bare tokens
        // stops at nothing but bytes up to 32.
        if (line[at] == ';' || line.substr(at, 2) == "//") break;
        Token token;
        if (line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            // The rest of the line goes into this token and ends the loop, so a token that is not
            // ok can only be the last one.
            if (end == std::string_view::npos) {
                token.text = std::string(line.substr(at + 1));
                token.ok = false;
                at = line.size();
            } else {
                token.text = std::string(line.substr(at + 1, end - at - 1));
                at = end + 1;
            }
        } else {
            const std::size_t start = at;
            while (at < line.size() && static_cast<unsigned char>(line[at]) > 32) ++at;
            token.text = std::string(line.substr(start, at - start));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// One minus sign at most, then at least one digit: -12 passes, while a lone minus, +5 and 1.5 do
// not.
bool isNumber(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string quotedIfNeeded(const std::string& name) {
    if (name.empty() || name[0] == ';' || name[0] == '"' || name.rfind("//", 0) == 0) return '"' + name + '"';
    return name;
}

}  // namespace

NameTable readNameTable(std::string_view text) {
    NameTable table;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack its newline: find then gives npos, the line is all that is left,
        // and the text becomes empty, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so that the number agrees with an editor's.
        ++number;
        const std::vector<Token> tokens = lineTokens(line);
        if (tokens.empty()) continue;
        const std::string where = "line " + decimalText(static_cast<std::int64_t>(number)) + ": ";
        bool numbers = true;
        for (std::size_t i = 2; i < tokens.size(); ++i) numbers = numbers && isNumber(tokens[i].text);
        // Tested before the count of tokens, so that a lone unclosed name is reported for its
        // quote and not for a missing partner.
        if (tokens.back().ok == false) {
            table.problems.push_back(where + "a name in quotes without its closing quote");
        } else if (tokens.size() == 1) {
            table.problems.push_back(where + tokens[0].text + " with no name after it to look for");
        } else if (tokens.size() > 5 || !numbers) {
            table.problems.push_back(where + "more than a pair of names (and qbsp's three numbers)");
        } else if (tokens[0].text.empty() || tokens[1].text.empty()) {
            table.problems.push_back(where + "an empty name");
        } else {
            // Only the key is lowered; the name to look for keeps its case. Assigning, unlike
            // insert, lets a later line replace an earlier one.
            table.targets[lowerAscii(tokens[0].text)] = tokens[1].text;
        }
    }
    return table;
}

std::string nameTableSkeleton(std::string_view level, const std::vector<TextureUse>& uses) {
    std::string out = "// The texture names of " + std::string(level) +
                      ", each with the name to look for in the sources (tamro-wad --names),\n"
                      "// the level's own to begin with; the number of brushes that use it after //.\n";
    for (const TextureUse& use : uses) {
        const std::string brushes =
            decimalText(static_cast<std::int64_t>(use.brushes)) + (use.brushes == 1 ? " brush" : " brushes");
        if (use.leftOut) {
            // All of it is a comment, so readNameTable finds no pair here.
            out += "// " + brushes + " with a name a wad cannot hold: " + *use.leftOut + "\n";
            continue;
        }
        // The space before // is needed, or the slashes would become part of the second name.
        out += quotedIfNeeded(use.name) + ' ' + quotedIfNeeded(use.name) + " // " + brushes + "\n";
    }
    return out;
}

}  // namespace tamro
