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

// A token is a quoted text or a run of bytes up to white space; "//" or ";"
// at a token's start begins a comment to the end of the line. In a quoted
// text a backslash escapes the byte after it as the compiler does: \\ is one
// backslash, \" a quote that does not end the text (except just before the
// line end).
struct KeyTokens {
    std::vector<std::string_view> tokens;
    bool unclosedQuote = false;  // the compiler reads on into the following lines
    bool backslash = false;      // a backslash inside a quoted text
    bool nul = false;            // a NUL byte, where a compiler's text ends
};

KeyTokens keyTokens(std::string_view line);

// Whether a compiler reads the line as one key and its value, or as nothing.
// A key "{" or "}" opens a brush or ends the entity instead.
bool soundKeyLine(const KeyTokens& line);

// The value a map compiler reads for `key` in the entity's key lines: the
// last sound pair with that key wins, as in the compiler; nullopt for none.
std::optional<std::string> entityValue(const EntityRecord& entity, std::string_view key);

// The findings of one entity, in a fixed order, appended to `texts`. `first`
// for the entity the world is built from; `ownedBrushes` is how many brushes
// name it as their owner.
void checkEntity(const EntityRecord& entity, bool first, std::size_t ownedBrushes, std::vector<std::string>& texts);

}  // namespace tamro
