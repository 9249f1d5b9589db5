/*
 * Holds the wording of the findings in one constant table, with a row for each kind, and turns a
 * row into a finished sentence. sayText uses the kind as the index of its row, picks the form for
 * one thing or for several, and replaces the names in braces with the caller's values by position.
 * A check at compile time keeps the rows in the order of the enumeration, which that indexing
 * needs. shownText treats braces by the same rule but keeps the names, and byteText and listText
 * build pieces of text that can serve as values.
 */
#include "check/finding_texts.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/text.h"

namespace tamro {

namespace {

// In the order of the findings of one record.
constexpr std::array<SaidText, std::size_t(Said::ReadOnlyFileSystem) + 1> Texts{{
    {Said::EmptyTexture,
     "empty texture name: a map compiler stops at this brush's face lines, and the editor does not open the map", ""},
    {Said::TextureEndsLine, "texture name holds {BYTE}: a map compiler stops at this brush's face lines", ""},
    {Said::TextureLineFeed,
     "texture name holds {BYTE}: a map compiler stops at this brush's face lines, and the editor does not open the map",
     ""},
    {Said::TextureLineFeedBlank,
     "texture name starts or ends with {BYTE}: a map compiler stops at this brush's face lines; the editor takes it "
     "for a blank",
     ""},
    {Said::WhiteSpaceTexture,
     "texture name of white space only: a map compiler stops at this brush's face lines, and the editor does not "
     "open the map",
     ""},
    {Said::CompilerBlankTexture,
     "texture name of bytes a map compiler takes for blanks only: it stops at this brush's face lines; the editor "
     "reads it as a name",
     ""},
    {Said::TextureSplit,
     "texture name holds {BYTE}: a map compiler splits the name there and stops at this brush's face lines, and the "
     "editor does not open the map",
     ""},
    {Said::TextureSplitForCompiler,
     "texture name holds {BYTE}: a map compiler splits the name there and stops at this brush's face lines; the "
     "editor reads the name whole",
     ""},
    {Said::TextureStartsWith, "texture name starts with {BYTE}: a map compiler reads it as the shorter name \"{NAME}\"",
     ""},
    {Said::TextureEndsWith, "texture name ends with {BYTE}: a map compiler reads it as the shorter name \"{NAME}\"",
     ""},
    {Said::TextureQuote,
     "texture name starts with a double quote: a map compiler reads the rest of the line as the name and stops, and "
     "the editor does not open the map",
     ""},
    {Said::TextureLoneQuote,
     "texture name is a lone double quote: a map compiler reads the rest of the line as the name and stops or "
     "crashes, and the editor takes the next face line's quote for its end and drops the brush (\"Brush is "
     "incomplete\")",
     ""},
    {Said::TextureComment,
     "texture name starts with \"{COMMENT}\": a map compiler reads a comment there and stops (\"Line is incomplete\"); "
     "the editor reads it as a name",
     ""},
    {Said::TextureFolder, "texture name \"{NAME}\" is a folder: a map compiler stops on it (\"Is a directory\")", ""},
    {Said::EditorSplit, "texture name holds {BYTE}: the editor splits the name there and does not open the map", ""},
    {Said::TextureLength, "texture name of {N} bytes: a compiler's texture table holds 15 at most", ""},
    {Said::TexturePath,
     "texture name \"{NAME}\" has folders: a map compiler keeps only what follows the last \"/\" and reads \"{READ}\"",
     ""},
    {Said::AnimFrame,
     "texture name \"{NAME}\" is an animation frame other than +0..+9, +a..+j, +A..+J: a map compiler stops (\"Bad "
     "animating texture\")",
     ""},
    {Said::OriginWorld,
     "texture name \"{NAME}\" makes an origin brush, and this one is the world's: a map compiler leaves it out "
     "(\"Ignoring origin brush in worldspawn\")",
     ""},
    {Said::OriginEntity,
     "texture name \"{NAME}\" makes an origin brush: a map compiler leaves it out of the model and gives the entity "
     "its centre as the origin, the point the entity turns about",
     ""},
    {Said::OriginTwice,
     "texture name \"{NAME}\" makes an origin brush, but the entity has an origin already: a map compiler leaves it "
     "out (\"has multiple origin brushes\")",
     ""},
    {Said::Region,
     "texture name \"{NAME}\" ends in \"region\": a map compiler compiles only what lies inside this box and leaves "
     "out every world brush and point entity outside it",
     ""},
    {Said::Antiregion,
     "texture name \"{NAME}\" ends in \"antiregion\": a map compiler leaves out every world brush that touches this "
     "box and every point entity inside it",
     ""},
    {Said::RegionOutsideWorld,
     "texture name \"{NAME}\" ends in \"{WORD}\", but the brush is not the world's: a map compiler stops (\"isn't "
     "part of the world entity\")",
     ""},
    {Said::RegionTwice,
     "texture name \"{NAME}\" ends in \"region\", as the brush at {FILE:RECORD} does: a map compiler stops "
     "(\"Multiple region brushes\")",
     ""},
    {Said::FlatBox,
     "half-extent {AXIS} is 0: a flat box, whose planes have no normal; a map compiler warns and may run for minutes"
     "; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
     "half-extents {AXES} are 0: a flat box, whose planes have no normal; a map compiler warns and may run for "
     "minutes; the editor drops the brush (\"Brush is incomplete\"), and a map saved from the editor loses it"},
    {Said::InsideOut,
     "negative half-extent {AXIS}: the box is turned inside out, its planes face inward; a map compiler mangles it; "
     "the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
     "negative half-extents {AXES}: the box is turned inside out, its planes face inward; a map compiler mangles "
     "it; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"},
    {Said::Wrap,
     "corner {C} wraps past the 16-bit range: the box is written inside out across the world; the editor drops the "
     "brush (\"Brush is empty\"), and a map saved from the editor loses it",
     "corners {LIST} wrap past the 16-bit range: the box is written inside out across the world; the editor drops the "
     "brush (\"Brush is empty\"), and a map saved from the editor loses it"},
    {Said::EditorBound,
     "corner {C} lies at -32768, on the editor's world bound: the editor cuts that face away and drops the brush "
     "(\"Brush is incomplete\"); a map compiler builds it",
     "corners {LIST} lie at -32768, on the editor's world bound: the editor cuts those faces away and drops the brush "
     "(\"Brush is incomplete\"); a map compiler builds it"},
    {Said::SoftBounds,
     "the box reaches {N}, past -4096..4096: the editor flags it (\"Object is out of soft map bounds\"); a map "
     "compiler builds it",
     ""},
    {Said::FlatFace,
     "{FACE} has its three points on one line after rounding: a map compiler stops at this brush (\"Brush plane "
     "with no normal\"), and the editor leaves the face out (\"Brush has invalid face\")",
     "{FACES} have their three points on one line after rounding: a map compiler stops at this brush (\"Brush "
     "plane with no normal\"), and the editor leaves the faces out (\"Brush has invalid face\")"},
    {Said::InwardFace,
     "{FACE} faces into the box after rounding: a map compiler mangles this brush, and the editor builds another "
     "shape or none",
     "{FACES} face into the box after rounding: a map compiler mangles this brush, and the editor builds another "
     "shape or none"},
    {Said::HugeBox,
     "a box so large that a map compiler cuts its faces into about {N} surfaces: above 32768 it warns that the game's "
     "engines may not hold them (\"requires unsigned marksurfaces\"), and far larger boxes take it minutes",
     ""},
    {Said::AngleStops, "an angle too large for its sine: the conversion stops at this brush with runtime error 207",
     ""},
    {Said::AngleAgain,
     "an angle too large for its sine: runtime error 207 here too, once the brush at {FILE:RECORD} is fixed", ""},
    {Said::OwnerMissing,
     "owned by entity index {N} (0-based), but the last entity loaded is index {M}: the brush is left out of the map",
     ""},
    {Said::OwnerNoEntity,
     "owned by entity index {N} (0-based), but no entity is loaded: the brush is left out of the map", ""},
    {Said::BeyondBrushes,
     "{N} brushes, more than the 651 a level holds: a program that keeps to the level format's tables cannot load "
     "this level",
     ""},
    {Said::BeyondEntities,
     "{N} entities, more than the 101 a level holds: a program that keeps to the level format's tables cannot load "
     "this level",
     ""},
    {Said::NotAPair,
     "key line {K} is not a \"key\" \"value\" pair: a map compiler stops at this entity, and the editor does not "
     "open the map",
     "key lines {LIST} are not \"key\" \"value\" pairs: a map compiler stops at this entity, and the editor does "
     "not open the map"},
    {Said::NotAPairEditorReads,
     "key line {K} is not a \"key\" \"value\" pair for a map compiler: it stops at this entity; the editor reads "
     "the line",
     "key lines {LIST} are not \"key\" \"value\" pairs for a map compiler: it stops at this entity; the editor "
     "reads the lines"},
    {Said::NoValueOnLine,
     "key line {K} is cut short for a map compiler (a NUL, or a key whose value is not on its line): it stops at "
     "this entity (\"Line is incomplete\"); the editor reads on",
     "key lines {LIST} are cut short for a map compiler (a NUL, or a key whose value is not on its line): it stops "
     "at this entity (\"Line is incomplete\"); the editor reads on"},
    {Said::NoValueEditorFails,
     "key line {K} is cut short for a map compiler (a NUL, or a key whose value is not on its line): it stops at "
     "this entity (\"Line is incomplete\"), and the editor does not open the map",
     "key lines {LIST} are cut short for a map compiler (a NUL, or a key whose value is not on its line): it stops "
     "at this entity (\"Line is incomplete\"), and the editor does not open the map"},
    {Said::UnclosedQuote,
     "key line {K} opens a quote that it does not close: a map compiler and the editor read on into the lines after "
     "it and mangle the entity",
     "key lines {LIST} open a quote that they do not close: a map compiler and the editor read on into the lines "
     "after it and mangle the entity"},
    {Said::UnknownEscape,
     "key line {K} holds the escape \"{ESCAPE}\": a map compiler warns (\"Unrecognised string escape\") and keeps "
     "the backslash; write \"/\" in paths",
     ""},
    {Said::EscapedQuoteAtEnd,
     "key line {K} ends a quoted text with \\\": a map compiler warns (\"escaped double-quote at end of string\") "
     "and keeps the backslash; the editor reads the quote as escaped and reads on into the lines after it",
     ""},
    {Said::EscapedQuoteInside,
     "key line {K} holds \\\" inside a quoted text: a map compiler keeps both bytes, the game's entity reader "
     "ends the text at that quote, and the editor flags it (\"contains double quotation marks\")",
     ""},
    {Said::ByteOutsideQuotes,
     "key line {K} holds {BYTE} outside quotes: a map compiler takes it for a blank and cuts the text beside it there; "
     "quote the text",
     ""},
    {Said::QuoteInUnquoted,
     "key line {K} has a double quote inside an unquoted text: a map compiler keeps it, the game cannot read the "
     "compiled map's entities, and the editor flags it (\"contains double quotation marks\")",
     ""},
    {Said::UnquotedNumber,
     "key line {K} has the number {TOKEN} without quotes: a map compiler reads it, but the editor does not open the "
     "map (\"Expected string\"); quote it",
     ""},
    {Said::EditorMark,
     "key line {K} has \"{TOKEN}\" outside quotes, where the editor wants a text: it does not open the map; quote "
     "the text",
     ""},
    {Said::EditorKeyLeft,
     "key line {K} leaves the editor a key without a value (it reads every byte but a space, tab, line feed or "
     "carriage return as text, and skips a lone \"/\"): it does not open the map",
     ""},
    {Said::LongKey,
     "key line {K} has a key of {N} bytes: a map compiler warns (\"has long key\"), as the game's engines hold 30 at "
     "most",
     ""},
    {Said::BraceValue,
     "key line {K} has a value that starts with \"}\": the map compiles, but the game refuses it (\"closing brace "
     "without data\")",
     ""},
    {Said::TrimmedKey,
     "key line {K} has the key \"{KEY}\", with blanks at an end: a map compiler trims them, the editor keeps them "
     "and takes it for another key",
     ""},
    {Said::EmptyKey,
     "key line {K} has an empty key: the editor flags it (\"Empty property name\"); a map compiler takes it", ""},
    {Said::EmptyValue,
     "key line {K} gives \"{KEY}\" an empty value: the editor flags it (\"Empty property value\"); a map compiler "
     "takes it",
     ""},
    {Said::DuplicateKey,
     "key line {K} gives \"{KEY}\" again: a map compiler keeps this last value, the editor the first (\"Ignoring "
     "duplicate entity property\"), so the game and the editor see different values",
     ""},
    {Said::NoClassname,
     "no \"classname\" key: a map compiler accepts the entity, the game drops it (\"No classname\"), and the editor "
     "flags it (\"Missing entity classname\")",
     ""},
    {Said::FirstNotWorld,
     "the first entity is \"{CLASSNAME}\", not \"worldspawn\": a map compiler builds the world from the first entity",
     ""},
    {Said::FirstNoClass,
     "the first entity is not \"worldspawn\": a map compiler builds the world from the first entity", ""},
    {Said::OriginFlag, "originFlag {F}, not 0 or 1: the origin {X Y Z} is left out of the map", ""},
    {Said::PointWithBrushes,
     "a point entity (\"{CLASSNAME}\") owns {N} brush: a map compiler builds it into a brush model that the game "
     "never shows, and the editor flags it (\"{CLASSNAME} contains brushes\")",
     "a point entity (\"{CLASSNAME}\") owns {N} brushes: a map compiler builds them into a brush model that the game "
     "never shows, and the editor flags it (\"{CLASSNAME} contains brushes\")"},
    {Said::EmptyBrushEntity,
     "a brush entity (\"{CLASSNAME}\") owns no brush: the editor flags it (\"Empty brush entity\"); a map compiler "
     "takes it as a point",
     ""},
    {Said::MissingTarget,
     "\"{KEY}\" \"{NAME}\" is the \"targetname\" of no entity: the editor flags it (\"Missing entity link "
     "target\"), and in the game it triggers nothing",
     ""},
    {Said::UnknownClass,
     "classname \"{CLASSNAME}\" is not in {FILE}: the editor shows the entity as unknown (\"Missing entity "
     "definition\"); a map compiler takes it",
     ""},
    {Said::EntitySoftBounds,
     "the origin {X Y Z} lies past -4096..4096: the editor flags it (\"Object is out of soft map bounds\"); a map "
     "compiler takes it",
     ""},
    {Said::MovedByOrigin,
     "owns {N} brush and has an origin: compilers and engines move its brushes by {ORIGIN}, away from where the level "
     "places them",
     "owns {N} brushes and has an origin: compilers and engines move its brushes by {ORIGIN}, away from where the "
     "level places them"},
    {Said::ReadOnlyFile,
     "{FILE}: read-only: tamro opens the level for writing too and ends with runtime error 005 at {SITE}; make the "
     "file writable (chmod u+w {FILE}, on Windows attrib -r {FILE}) or copy the level to a writable folder",
     ""},
    {Said::ReadOnlyFileSystem,
     "{FILE}: on a read-only file system (a CD, a mounted archive): tamro opens the level for writing too and ends "
     "with runtime error 150 at {SITE}; copy the level to a writable folder and convert it there",
     ""},
}};

// Proves at compile time that row i belongs to the Said with value i. The size of the table comes
// from ReadOnlyFileSystem, so that one has to stay the last enumerator: a kind added after it
// would have no row, and this check would not notice. New kinds go before it, with their row at
// the same place in the table.
constexpr bool inSaidOrder() {
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        // A swapped row fails here at its own position. A forgotten one fails too: the rows after
        // it move up by one, and the last element, left without an initializer, is filled with
        // zeros and so claims to be EmptyTexture, which belongs at index 0 only.
        if (Texts[i].said != static_cast<Said>(i)) return false;
    }
    return true;
}
// sayText looks up its row by index alone and never compares the kind, so without this a misplaced
// row would quietly print the text of another finding.
static_assert(inSaidOrder(), "one row for each Said, in its order");

}  // namespace

// A view of the table itself, which lives as long as the program, so the caller may keep it. The
// position of a row is also the number of its Said.
std::span<const SaidText> saidTexts() { return Texts; }

// Values are matched to the names by position, not by what the names say. They go in the order in
// which the names first appear, so rewording a text so that two names change places means changing
// every call that uses it. This also lets one call serve both forms of a row: the value that fills
// {AXIS} in the singular of FlatBox fills {AXES} in its plural. `count` only picks the form and is
// not printed; a number that should appear has to be passed as a value as well.
std::string sayText(Said said, std::initializer_list<std::string_view> values, std::size_t count) {
    // No range check: `said` must be one of the enumerators, for which the check above has proved
    // that a row exists.
    const SaidText& row = Texts[static_cast<std::size_t>(said)];
    // A count of 0 takes the plural as well, where there is one. FlatBox with count 1 reads
    // "half-extent {AXIS} is 0" and with count 2 "half-extents {AXES} are 0". TextureFolder has an
    // empty second form, so it reads the same for any count.
    const std::string_view text = count == 1 || row.many.empty() ? row.one : row.many;
    // Each name takes the next value when it first appears; again, the same one.
    std::vector<std::pair<std::string_view, std::string_view>> given;
    // Points at the next unused value and moves on only when a new name is met. The values are
    // views and are copied into `out` before the function returns, so temporary strings made in
    // the call's own argument list live long enough.
    const std::string_view* value = values.begin();
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A brace counts as the start of a name only when a closing one follows somewhere after
        // it. Otherwise npos sends the character down the plain path, and it is printed as it
        // stands, as is a closing brace on its own.
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[at];
            continue;
        }
        // Everything up to the closing brace is the name, so {FILE:RECORD} and {X Y Z} are one
        // name each and take one value each.
        const std::string_view name = text.substr(at + 1, close - at - 1);
        // Looks for the name among those already met. For PointWithBrushes with the values "light"
        // and "2", {CLASSNAME} takes "light", {N} takes "2", and the second {CLASSNAME} finds
        // "light" again and uses up no third value. A row has only a few names, so a linear search
        // is enough.
        auto known = std::find_if(given.begin(), given.end(), [&](const auto& pair) { return pair.first == name; });
        // insert may move the vector's storage, which makes older iterators invalid; `known` is
        // therefore set from its result, which points at the new pair. When the values have run
        // out, `known` stays at the end.
        if (known == given.end() && value != values.end()) known = given.insert(given.end(), {name, *value++});
        // A name left without a value disappears from the text, braces included, and no error is
        // raised; values beyond the number of different names are ignored in the same way. A call
        // with too few values therefore shows only as a gap in the printed sentence.
        if (known != given.end()) out += known->second;
        // Continues behind the closing brace once the loop has added one. Only the row's text is
        // scanned, never what was put in, so a texture name or key that itself contains braces,
        // such as "{N}", is printed unchanged.
        at = close;
    }
    return out;
}

// Needs no values, since each name stands for itself: "key line {K} has an empty key" becomes "key
// line K has an empty key". It works on whatever text it is given, so a row with two forms takes
// two calls.
std::string shownText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The same test as in sayText. The two have to agree on what a name in braces is, or the
        // text shown in the documents would differ from the one printed.
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[at];
            continue;
        }
        out += text.substr(at + 1, close - at - 1);
        // Skips the name just copied and its closing brace; without this the name would be written
        // a second time, character by character.
        at = close;
    }
    return out;
}

// Gives the value in hexadecimal, so that bytes which cannot be seen or printed can still be told
// apart in a message.
std::string byteText(unsigned char byte) {
    std::string text = "byte 0x";
    appendHex(text, byte);
    // A space and a tab look alike on the screen, so these two are also named in words; other
    // bytes get the number alone.
    if (byte == ' ') text += " (a space)";
    if (byte == '\t') text += " (a tab)";
    return text;
}

// Joins the items in the order given, without sorting or removing duplicates. An empty list gives
// an empty text, and a single item comes back unchanged.
std::string listText(std::span<const std::string> items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before an item, so the first has none; without the test for i > 0 a
        // lone item would come out as " and A", because it is also the last. For A, B and C, i = 1
        // gives ", " (2 is not 3) and i = 2 gives " and " (3 is 3), which makes "A, B and C". With
        // two items, i = 1 is already the last, so they are joined by " and " alone.
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace tamro
