// Every text tamro-check can print, in one table: what the program says is
// what the README and tamro-check(1) show (scripts/check-docs holds them
// together through tools/print_tables). A text names the values it is given
// in braces ({N}, {LIST}); shown with the braces taken off.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamro {

enum class Said {
    EmptyTexture,
    TextureEndsLine,
    TextureLineFeed,
    TextureLineFeedBlank,
    WhiteSpaceTexture,
    CompilerBlankTexture,
    TextureSplit,
    TextureSplitForCompiler,
    TextureStartsWith,
    TextureEndsWith,
    TextureQuote,
    TextureLoneQuote,
    TextureComment,
    TextureFolder,
    EditorSplit,
    TextureLength,
    TexturePath,
    AnimFrame,
    OriginWorld,
    OriginEntity,
    OriginTwice,
    Region,
    Antiregion,
    RegionOutsideWorld,
    RegionTwice,
    FlatBox,
    InsideOut,
    Wrap,
    EditorBound,
    SoftBounds,
    FlatFace,
    InwardFace,
    HugeBox,
    AngleStops,
    AngleAgain,
    OwnerMissing,
    OwnerNoEntity,
    BeyondBrushes,
    BeyondEntities,
    NotAPair,
    NotAPairEditorReads,
    NoValueOnLine,
    NoValueEditorFails,
    UnclosedQuote,
    UnknownEscape,
    EscapedQuoteAtEnd,
    EscapedQuoteInside,
    ByteOutsideQuotes,
    QuoteInUnquoted,
    UnquotedNumber,
    EditorMark,
    EditorKeyLeft,
    LongKey,
    BraceValue,
    TrimmedKey,
    EmptyKey,
    EmptyValue,
    DuplicateKey,
    NoClassname,
    FirstNotWorld,
    FirstNoClass,
    OriginFlag,
    PointWithBrushes,
    EmptyBrushEntity,
    MissingTarget,
    UnknownClass,
    EntitySoftBounds,
    MovedByOrigin,
    ReadOnlyFile,
    ReadOnlyFileSystem,
};

struct SaidText {
    Said said;
    std::string_view one;   // for one thing named, or the only form
    std::string_view many;  // for two or more; empty where the text has one form
};

std::span<const SaidText> saidTexts();

// The text of `said` for `count` things named, with `values` put into its
// braces in order.
std::string sayText(Said said, std::initializer_list<std::string_view> values = {}, std::size_t count = 1);

// A text of the table as the documents show it: the braces taken off.
std::string shownText(std::string_view text);

// "byte 0x0A", "byte 0x20 (a space)", "byte 0x09 (a tab)".
std::string byteText(unsigned char byte);

// "A", "A and B", "A, B and C".
std::string listText(std::span<const std::string> items);

}  // namespace tamro
