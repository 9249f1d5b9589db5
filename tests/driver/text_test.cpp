// The driver's texts: numbers, upper case, the map file's name, the report
// lines, the fatal-error line and the platform-to-number mapping.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/fatal.h"
#include "driver/os_error.h"
#include "driver/text.h"
#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro {
namespace {

namespace fs = std::filesystem;

// Small tables and full sweeps check the pure text functions first, then the numbers and locations
// that make up a fatal-error line. Where the input range is small, as with 16-bit values and
// single bytes, every value is tried; elsewhere the rows sit on the edges where the result
// changes. The error tests follow a failure from both ends: osErrorNumber and openErrorNumber turn
// an errno value into a number, and fatalErrorLine joins such a number with the location that
// siteLocation gives. Only the openErrorNumber test needs real directories, which it makes in a
// temporary one.
TEST(UnsignedText, ShortestDecimalDigits) {
    struct Case {
        std::uint16_t value;
        const char* text;
    };
    // The rows stand where a digit is added, such as 9 and 10 or 9999 and 10000, and where a
    // signed 16-bit reading would turn negative, 32767 and 32768.
    const Case cases[] = {
        {0, "0"},         {1, "1"},         {9, "9"},         {10, "10"},
        {99, "99"},       {100, "100"},     {101, "101"},     {651, "651"},
        {1000, "1000"},   {9999, "9999"},   {10000, "10000"}, {32767, "32767"},
        {32768, "32768"}, {65534, "65534"}, {65535, "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(unsignedText(c.value), c.text);
    }
}

TEST(UnsignedText, EveryValueReadsBack) {
    // The counter is wider than the values it tests: a 16-bit one would wrap from 65535 to 0 and
    // the loop would not end.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const std::string text = unsignedText(static_cast<std::uint16_t>(v));
        // The checks build on each other, and ASSERT stops at the first bad value. std::stoul
        // throws on an empty text, so that is ruled out first.
        ASSERT_FALSE(text.empty());
        ASSERT_LE(text.size(), 5u);
        ASSERT_TRUE(text == "0" || text[0] != '0') << text;
        // std::stoul skips leading blanks, takes a sign and ignores what follows the digits. This
        // check therefore comes before the value is read back.
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
        ASSERT_EQ(std::stoul(text), v);
    }
}

TEST(UpperText, Examples) {
    struct Case {
        std::string text;
        std::string upper;
    };
    // The row with an embedded zero byte gives its length of 3, because a string built from the
    // bare literal would end at the zero and test only the "a".
    const Case cases[] = {
        {"", ""},
        {"e1m1", "E1M1"},
        {"E1M1", "E1M1"},
        {"Maps/E1m1", "MAPS/E1M1"},
        {"../out", "../OUT"},
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"`az{", "`AZ{"},  // the neighbours of a and z stay
        {"@AZ[", "@AZ["},
        {std::string("a\0b", 3), std::string("A\0B", 3)},
        {"\xE0\xE9\xFF\x80\xC3\xA9", "\xE0\xE9\xFF\x80\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(upperText(c.text), c.upper);
    }
}

TEST(UpperText, OnlyLowerCaseLettersChange) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        // Written with numbers so that the expectation does not depend on a locale or on upperText
        // itself: 0x61 becomes 0x41 and 0x7A becomes 0x5A, while 0x60 and 0x7B stay.
        const int expected = byte >= 0x61 && byte <= 0x7A ? byte - 0x20 : byte;
        const std::string upper = upperText(text);
        ASSERT_EQ(upper.size(), 1u);
        // Where plain char is signed, the byte 0xE9 would compare as -23, so it is read as
        // unsigned first.
        EXPECT_EQ(static_cast<unsigned char>(upper[0]), expected) << "byte " << byte;
    }
}

// A name that already ends in ".map" gets no second one, since a dot anywhere in the name keeps
// the ending off.
TEST(OutputName, FromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    const Case cases[] = {
        {{"e1m1"}, "e1m1.map"},
        {{"e1m1", "out"}, "out.map"},
        {{"e1m1", "out.txt"}, "out.txt"},
        {{"e1m1", "new", "old", "spare"}, "new.map"},
        {{"Maps/E1m1", "../out"}, "../out"},
        {{"Maps/E1m1"}, "Maps/E1m1.map"},
        {{"e1m1", "./out"}, "./out"},
        {{"e1m1", "sub.d/out"}, "sub.d/out"},
        {{"e1m1", "out."}, "out."},
        {{"e1m1", "Out"}, "Out.map"},
        {{"e1m1", "e1m1.map"}, "e1m1.map"},
        {{"e1m1", ""}, ".map"},
        {{"\xE9t\xFF"}, "\xE9t\xFF.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        EXPECT_EQ(outputName(c.args), c.name);
    }
}

TEST(ReportLines, Lines) {
    // The counts are signed 32-bit numbers, and the texts expected here show their low 16 bits
    // read as unsigned. So 70000 appears as 70000 - 65536 = 4464, -1 as 65535, and INT32_MIN,
    // whose low half is zero, as 0.
    struct Case {
        const char* name;
        std::string base;
        std::int32_t brushes;
        std::int32_t entities;
        std::string output;
        std::string line3;
        std::string line4;
        std::string line5;
    };
    const Case cases[] = {
        {"example", "e1m1", 37, 5, "e1m1.map", "E1M1.K_B: 37 brushes read.",
         "E1M1.K_E: 5 entities read.", "Writing: E1M1.MAP"},
        {"count of one stays plural", "e1m1", 1, 1, "out.map", "E1M1.K_B: 1 brushes read.",
         "E1M1.K_E: 1 entities read.", "Writing: OUT.MAP"},
        {"directories", "Maps/E1m1", 651, 101, "../out", "MAPS/E1M1.K_B: 651 brushes read.",
         "MAPS/E1M1.K_E: 101 entities read.", "Writing: ../OUT"},
        {"low 16 bits of large counts", "a", 65536, 65537, "a.map", "A.K_B: 0 brushes read.",
         "A.K_E: 1 entities read.", "Writing: A.MAP"},
        {"low 16 bits read unsigned", "a", 70000, -1, "a.map", "A.K_B: 4464 brushes read.",
         "A.K_E: 65535 entities read.", "Writing: A.MAP"},
        {"most negative count", "a", INT32_MIN, 0x7FFFFFFF, "a.map", "A.K_B: 0 brushes read.",
         "A.K_E: 65535 entities read.", "Writing: A.MAP"},
        {"high bytes unchanged", "\xE9t\xFF", 2, 3, "\xE0x.txt", "\xE9T\xFF.K_B: 2 brushes read.",
         "\xE9T\xFF.K_E: 3 entities read.", "Writing: \xE0X.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<std::string, 5> lines = reportLines(c.base, c.brushes, c.entities, c.output);
        EXPECT_EQ(lines[0], "TAMRO - Brannockhille");
        EXPECT_EQ(lines[1], "---------------------");
        EXPECT_EQ(lines[2], c.line3);
        EXPECT_EQ(lines[3], c.line4);
        EXPECT_EQ(lines[4], c.line5);
    }
}

// A line of 255 bytes stays whole; a longer one is cut to 255.
TEST(ReportLines, CutAt255Bytes) {
    // Each line reaches the limit at its own length: the brush line at a base of 234, the entity
    // line at 233 and the last line at an output name of 246. The pair 233 and 245 therefore fills
    // only the entity line exactly, and 235 and 247 push all three over. At 255 the base alone
    // fills its lines and nothing of the fixed text remains.
    struct Case {
        std::size_t baseLength;
        std::size_t outputLength;
    };
    // ".K_B: 1 brushes read." is 21 bytes, ".K_E: 1 entities read." 22,
    // "Writing: " 9.
    const Case cases[] = {{234, 246}, {233, 245}, {235, 247}, {255, 255}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baseLength) + "/" + std::to_string(c.outputLength));
        const std::string base(c.baseLength, 'b');
        const std::string output(c.outputLength, 'o');
        const std::array<std::string, 5> lines = reportLines(base, 1, 1, output);
        const std::string upperBase(c.baseLength, 'B');
        EXPECT_EQ(lines[2], (upperBase + ".K_B: 1 brushes read.").substr(0, 255));
        EXPECT_EQ(lines[3], (upperBase + ".K_E: 1 entities read.").substr(0, 255));
        EXPECT_EQ(lines[4], ("Writing: " + std::string(c.outputLength, 'O')).substr(0, 255));
    }
    // Both lengths give 255 bytes, one whole and one cut, so the size alone cannot tell them
    // apart; the last byte checked below does.
    EXPECT_EQ(reportLines(std::string(234, 'b'), 1, 1, "x")[2].size(), 255u);
    EXPECT_EQ(reportLines(std::string(235, 'b'), 1, 1, "x")[2].size(), 255u);
    EXPECT_EQ(reportLines(std::string(234, 'b'), 1, 1, "x")[2].back(), '.');
    EXPECT_EQ(reportLines(std::string(235, 'b'), 1, 1, "x")[2].back(), 'd');
}

// The list is kept by hand and must name each Site once. A site named twice would bring its
// location twice and fail the test of distinct locations.
constexpr Site AllSites[] = {
    Site::ConsoleWrite,    Site::BrushOpen,       Site::BrushNotRegular, Site::BrushRead,
    Site::BrushShortRead,  Site::BrushSize,       Site::BrushClose,      Site::EntityOpen,
    Site::EntityNotRegular, Site::EntityRead,     Site::EntityShortRead, Site::EntitySize,
    Site::EntityClose,     Site::Real6Overflow,   Site::TrigRange,       Site::MapCreate,
    Site::MapWrite,        Site::MapClose,        Site::OutOfMemory,
};

// Each site has its own location, of the fixed form, and none falls through
// to the fallback of a site missing from the table.
TEST(SiteLocation, OneDistinctLocationPerSite) {
    // The count is taken from the last enumerator, so a new Site has to go in before OutOfMemory
    // for this check to notice it.
    static_assert(static_cast<int>(Site::OutOfMemory) + 1 == std::size(AllSites),
                  "a new Site needs a row here");
    const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
    std::set<std::string> seen;
    for (const Site site : AllSites) {
        const std::string location(siteLocation(site));
        SCOPED_TRACE(location);
        EXPECT_TRUE(std::regex_match(location, form));
        // The fallback has the same form as a real location and would pass the pattern, so it is
        // excluded by value.
        EXPECT_NE(location, "0000:0000");
        // insert reports false in second when the text is already in the set, which means an
        // earlier site has the same location.
        EXPECT_TRUE(seen.insert(location).second) << "location used twice";
    }
}

// Numbers below 100 are padded with zeros, so 2 is written "002". The location is taken from
// siteLocation, which leaves this test independent of the actual addresses in the table.
TEST(FatalErrorLine, ThreeDigitNumberAndLocation) {
    struct Case {
        int number;
        Site site;
        const char* digits;
    };
    const Case cases[] = {
        {2, Site::BrushOpen, "002"},       {3, Site::EntityOpen, "003"},
        {5, Site::MapCreate, "005"},       {6, Site::ConsoleWrite, "006"},
        {100, Site::BrushShortRead, "100"}, {101, Site::MapWrite, "101"},
        {162, Site::MapClose, "162"},      {205, Site::Real6Overflow, "205"},
        {207, Site::TrigRange, "207"},     {255, Site::EntityClose, "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        const std::string location(siteLocation(c.site));
        EXPECT_EQ(fatalErrorLine(FatalError{c.number, c.site}),
                  std::string("Runtime error ") + c.digits + " at " + location + ".");
    }
}

TEST(OsErrorNumber, PlatformReasonsInTheSystemsNumbering) {
    struct Case {
        int errnoValue;
        int number;
    };
    // Several reasons share one number: no permission, a directory in place of a file and a busy
    // program file all give 5, and a full disk, a file grown too large and a broken pipe all give
    // 101.
    const Case cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},
        {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},        {EISDIR, 5},  {ETXTBSY, 5},
        {EBADF, 6},   {ENOSPC, 101}, {EFBIG, 101},     {EPIPE, 101}, {EROFS, 150},
        {ENXIO, 152}, {ENODEV, 152}, {EIO, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(osErrorNumber(c.errnoValue), c.number);
    }
}

// Whatever the reason, the number is a usable exit status and never one of
// the system's own numbers for short reads and writes.
TEST(OsErrorNumber, EveryReasonGivesAFailureStatus) {
    // The sweep also passes values the table above does not list, so an unfamiliar reason must
    // still give a number from 1 to 255. On POSIX only the low eight bits of an exit status reach
    // the parent: 0 would mean success, and 256 would look the same.
    for (int e = 1; e < 200; ++e) {
        const int number = osErrorNumber(e);
        SCOPED_TRACE(e);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 255);
        EXPECT_NE(number, 100);
        // These reasons may give 101, as the table above expects for the first three. EDQUOT is
        // not defined on every platform, hence the guard around it.
        if (e != ENOSPC && e != EFBIG && e != EPIPE
#ifdef EDQUOT
            && e != EDQUOT
#endif
        ) {
            EXPECT_NE(number, 101);
        }
    }
}

// POSIX says ENOENT for a missing file and for a missing directory alike;
// the parent directory tells them apart.
TEST(OpenErrorNumber, MissingFileOrMissingDirectory) {
    test::TempDir dir;
    fs::create_directory(dir / "maps");
    // A plain file whose name is later used in the place of a directory.
    test::writeFile(dir / "file", "x");
    const std::string root = dir.path().string();
    // The errno value is handed in, not produced: no row opens its path, and openErrorNumber has
    // only the path to look at.
    struct Case {
        const char* name;
        int errnoValue;
        std::string path;
        int number;
    };
    const Case cases[] = {
        {"name without a directory", ENOENT, "e1m1.k_b", 2},
        {"existing directory", ENOENT, root + "/maps/e1m1.k_b", 2},
        {"missing directory", ENOENT, root + "/nodir/e1m1.k_b", 3},
        {"missing directory two deep", ENOENT, root + "/nodir/deeper/e1m1.k_b", 3},
        {"a file as the directory", ENOENT, root + "/file/e1m1.k_b", 3},
        {"the root directory", ENOENT, "/tamro-no-such-file.k_b", 2},
        {"other reasons pass through", EACCES, root + "/nodir/e1m1.k_b", 5},
        {"not a directory", ENOTDIR, root + "/file/e1m1.k_b", 3},
        {"too many files", EMFILE, "e1m1.k_b", 4},
    };
    // With ENOENT the answer is 2 when the parent exists or the path names none, and 3 when the
    // parent is missing or is not a directory. Other reasons do not look at the parent: EACCES
    // stays 5 although "nodir" does not exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openErrorNumber(c.errnoValue, c.path), c.number);
    }
}

}  // namespace
}  // namespace tamro
