// An entity's key lines as a map compiler's tokenizer reads them, and the
// findings of one entity.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_data.h"

namespace tamro {

// A token is a quoted text or a run of bytes 33..127; "//" or ";" at a
// token's start begins a comment to the end of the line. A key line may hold
// line feeds of its own: a key's value must follow it on the same line.
struct KeyToken {
    std::string_view text;  // as the compiler keeps it: a backslash escape stays two bytes
    bool quoted = false;
    bool afterLineEnd = false;  // a line feed or a comment's end lies between it and the token before
};

// In a quoted text a backslash escapes the byte after it as the compiler
// does: \n \t \r \' \b \\ and \" are two-byte escapes, \x and \0..\9 leave
// the byte after alone; any other byte is an unknown escape.
struct KeyTokens {
    std::vector<KeyToken> tokens;
    bool unclosedQuote = false;                       // the compiler reads on into the following lines
    bool nul = false;                                 // a NUL byte, where a compiler's text ends
    std::optional<std::string> unknownEscape;         // the first one, "\q"
    bool escapedQuoteAtEnd = false;                   // \" as the line's last two bytes
    bool escapedQuoteInside = false;                  // \" with more of the line after it
    std::optional<unsigned char> byteBesideUnquoted;  // a byte >= 128 that cuts an unquoted text
    bool quoteInUnquoted = false;                     // a " inside an unquoted text
};

KeyTokens keyTokens(std::string_view line);

// The editor reads key lines otherwise: it splits only at a space, tab,
// line feed or carriage return; "{", "}", "(", ")", "[" and "]" at a token's
// start stand alone; an unquoted token that it reads as a number (200, -, .,
// 1e, 5e+) is not a text; a lone "/" is skipped and "///" followed by a space
// is a comment of its own. It pairs texts across line ends.
struct EditorToken {
    enum class Kind { Text, Number, Mark, Comment };
    std::string_view text;
    Kind kind = Kind::Text;
};

struct EditorLine {
    std::vector<EditorToken> tokens;
    bool unclosedQuote = false;  // the editor reads on into the following lines
};

EditorLine editorTokens(std::string_view line);

// A key and its value as the compiler stores them: the key without white
// space at either end.
struct KeyPair {
    std::string_view key;
    std::string_view value;
    std::string_view written;  // the key as the line has it
};

// How the compiler takes a line: its pairs, or why it stops. `Unpaired`: an
// odd number of tokens or a key "{" or "}" (a brush or the entity's end
// instead), which the editor cannot read either; `Cut`: a NUL, or a key whose
// value does not follow on its line, which the editor reads on past.
enum class LineReading { Pairs, Unpaired, Cut, Unclosed };

struct KeyLine {
    LineReading reading = LineReading::Pairs;
    std::vector<KeyPair> pairs;
};

KeyLine keyPairs(const KeyTokens& line);

// The value a map compiler reads for `key` in the entity's key lines: the
// last pair with that key wins, as in the compiler; nullopt for none.
std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key);

// Whether the compiler merges the entity's brushes into the world
// (func_group, func_detail and their kind), whatever its origin.
bool mergedIntoWorld(std::string_view classname);

// What an editor's entity definitions (a .fgd file) say of the classnames.
struct EntityClasses {
    std::string file;                // as the designer named it
    std::vector<std::string> point;  // classnames spawned as points
    std::vector<std::string> solid;  // classnames made of brushes
};

// The classnames of an .fgd text: "@PointClass ... = name" and
// "@SolidClass ... = name"; base classes are not spawned.
EntityClasses entityClasses(std::string_view fgd, std::string file);

// What the findings of one entity depend on beyond the record.
struct EntityPlace {
    bool first = false;                                     // the entity the world is built from
    std::size_t ownedBrushes = 0;                           // brushes that name it as their owner
    bool originBrush = false;                               // one of them gives its origin
    const std::vector<std::string>* targetnames = nullptr;  // of every entity, sorted
    const EntityClasses* classes = nullptr;                 // the designer's definitions, if given
};

// The findings of one entity, in a fixed order, appended to `texts`.
void checkEntity(const EntityRecord& entity, const EntityPlace& place, std::vector<std::string>& texts);

// Whether the entity has an origin before its brushes give it one: an origin
// line or an "origin" pair.
bool hasOrigin(const EntityRecord& entity);

}  // namespace tamro
