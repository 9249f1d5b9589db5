// The driver's texts: counts, upper case, the map file's name and the five
// report lines with their cut at 255 bytes; and the counts of a whole run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/report.h"
#include "driver/run.h"
#include "support/level_builder.h"
#include "support/memory_platform.h"
#include "support/run_binary.h"

namespace tamro {
namespace {

// Each test walks a local table of inputs and expected texts, with a trace that names the failing
// row. The first tests take the pieces alone, unsignedText and outputName; the next ones check how
// reportLines joins them with the upper-cased names and limits the length. The last test goes the
// long way round: it builds brush and entity files in memory, runs tamroMain on them and compares
// the whole console text. Counts are passed as std::size_t throughout, so a value such as 65536
// has to appear in full.
TEST(UnsignedText, WholeCounts) {
    struct Case {
        std::size_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {10, "10"},
        {651, "651"},
        {65535, "65535"},
        {65536, "65536"},
        {65537, "65537"},
#if SIZE_MAX > UINT32_MAX  // a count past 32 bits needs a 64-bit platform's memory
        {4294967296u, "4294967296"},
        {static_cast<std::size_t>(INT64_MAX), "9223372036854775807"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unsignedText(c.value), c.text);
    }
}

// The rows pin one rule: the second argument is the name if there is one, otherwise the first, and
// ".map" is added only when the name has no dot. A dot anywhere counts, so "../out" and
// "sub.d/out" stay as they are, while an empty second argument gives ".map". Arguments after the
// second have no effect.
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
        {{"e1m1", ""}, ".map"},
        {{"\xE9t\xFF"}, "\xE9t\xFF.map"},
    };
    for (const Case& c : cases) {
        // A row may hold a single argument, so args[1] is read only after the size check.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        EXPECT_EQ(outputName(c.args), c.name);
    }
}

// Base and output name are given in mixed case and expected in upper case, but only the letters a
// to z change: the bytes E9, FF and E0 come back as they went in.
TEST(ReportLines, Lines) {
    struct Case {
        const char* name;
        std::string base;
        std::size_t brushes;
        std::size_t entities;
        std::string output;
        std::string line3;
        std::string line4;
        std::string line5;
    };
    const Case cases[] = {
        {"example", "e1m1", 37, 5, "e1m1.map", "E1M1.K_B: 37 brushes read.", "E1M1.K_E: 5 entities read.",
         "Writing: E1M1.MAP"},
        {"count of one stays plural", "e1m1", 1, 1, "out.map", "E1M1.K_B: 1 brushes read.",
         "E1M1.K_E: 1 entities read.", "Writing: OUT.MAP"},
        {"directories", "Maps/E1m1", 651, 101, "../out", "MAPS/E1M1.K_B: 651 brushes read.",
         "MAPS/E1M1.K_E: 101 entities read.", "Writing: ../OUT"},
        {"counts beyond 16 bits are whole", "a", 65536, 65537, "a.map", "A.K_B: 65536 brushes read.",
         "A.K_E: 65537 entities read.", "Writing: A.MAP"},
#if SIZE_MAX > UINT32_MAX
        {"counts beyond 32 bits are whole", "a", 4294967297u, 70000, "a.map", "A.K_B: 4294967297 brushes read.",
         "A.K_E: 70000 entities read.", "Writing: A.MAP"},
#endif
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

// A line of 255 bytes stays whole; a longer one is cut to 255, also inside
// a count.
TEST(ReportLines, CutAt255Bytes) {
    // The lengths sit on both sides of the limit. A base of 234 gives a brush line of 234 + 21 =
    // 255 bytes, kept whole, and an entity line of 256, which loses its full stop. The count 65536
    // makes the brush text four bytes longer, so there the last base length that fits is 230.
    struct Case {
        std::size_t baseLength;
        std::size_t outputLength;
        std::size_t brushes;
    };
    // ".K_B: 1 brushes read." is 21 bytes, ".K_E: 1 entities read." 22,
    // "Writing: " 9.
    const Case cases[] = {{234, 246, 1}, {233, 245, 1},    {235, 247, 1},   {255, 255, 1},
                          {0, 0, 1},     {230, 10, 65536}, {231, 10, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baseLength) + "/" + std::to_string(c.outputLength));
        const std::string base(c.baseLength, 'b');
        const std::string output(c.outputLength, 'o');
        const std::array<std::string, 5> lines = reportLines(base, c.brushes, 1, output);
        const std::string upperBase(c.baseLength, 'B');
        const std::string count = std::to_string(c.brushes);
        // substr leaves a text shorter than 255 bytes unchanged, so the same expression serves the
        // cut rows and the whole ones.
        EXPECT_EQ(lines[2], (upperBase + ".K_B: " + count + " brushes read.").substr(0, 255));
        EXPECT_EQ(lines[3], (upperBase + ".K_E: 1 entities read.").substr(0, 255));
        EXPECT_EQ(lines[4], ("Writing: " + std::string(c.outputLength, 'O')).substr(0, 255));
        for (const std::string& line : lines) EXPECT_LE(line.size(), 255u);
    }
    // The last byte shows which end is cut: at 234 the full stop is still there, at 235 it is gone
    // and the line ends in the d of "read".
    EXPECT_EQ(reportLines(std::string(234, 'b'), 1, 1, "x")[2].back(), '.');
    EXPECT_EQ(reportLines(std::string(235, 'b'), 1, 1, "x")[2].back(), 'd');
}

// A whole run reports the counts it loaded whole, also past the table
// capacities and past 16 bits, and writes the map.
TEST(ReportLines, ARunShowsTheCountsItLoaded) {
    struct Case {
        int brushes;
        int entities;
        std::uint16_t owner;  // 0xFFFF: no brush belongs to a loaded entity, the map stays small
    };
    const Case cases[] = {{1, 1, 0}, {651, 101, 0}, {700, 150, 0}, {65536, 1, 0xFFFF}, {65537, 2, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.brushes) + " brushes");
        std::vector<BrushRecord> brushes;
        for (int i = 0; i < c.brushes; ++i) {
            // The modulo keeps the centre within 199 * 32 = 6368. Without it the product would
            // pass the 16-bit range from brush 1024 on.
            brushes.push_back(
                test::box({static_cast<std::int16_t>(i % 200 * 32), -64, 16}, {16, 8, 4}, c.owner, "wall1"));
        }
        // The worldspawn entity comes first and so has index 0, the owner that the small rows give
        // their brushes. Lights fill the table up to the wanted count.
        std::vector<EntityRecord> entities{test::entity({R"("classname" "worldspawn")"})};
        while (entities.size() < static_cast<std::size_t>(c.entities)) {
            entities.push_back(test::entity({R"("classname" "light")"}));
        }
        // A new disk for each row, so the map found at the end cannot be left over from an earlier
        // run.
        test::MemoryPlatform disk;
        disk.files["e1m1.k_b"] = test::brushFileBytes(brushes);
        disk.files["e1m1.k_e"] = test::entityFileBytes(entities);

        // With one argument the map is named after the base. Files keep the lower-case name they
        // were given; only the console text is in upper case.
        EXPECT_EQ(test::runOn(disk, tamroMain, {"e1m1"}), 0);
        EXPECT_EQ(disk.console, test::reportText("E1M1", c.brushes, c.entities, "E1M1.MAP"));
        EXPECT_EQ(disk.files.count("e1m1.map"), 1u);
    }
}

}  // namespace
}  // namespace tamro
