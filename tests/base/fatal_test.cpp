// The fatal-error numbers and sites: every site has its own published
// location, and the line a run ends with shows the number in three digits.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "base/fatal.h"
#include "base/os_error.h"

namespace tamro {
namespace {

constexpr int SiteCount = static_cast<int>(Site::DefinitionsClose) + 1;  // the last site

// Each site has a location of the fixed form, its own, and none falls
// through to the fallback of a site missing from the table.
TEST(SiteLocation, OneDistinctLocationPerSite) {
    const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
    std::set<std::string> seen;
    for (int value = 0; value < SiteCount; ++value) {
        const auto site = static_cast<Site>(value);
        const std::string location(siteLocation(site));
        SCOPED_TRACE(std::to_string(value) + " " + location);
        EXPECT_TRUE(std::regex_match(location, form));
        EXPECT_NE(location, "0000:0000");
        EXPECT_TRUE(seen.insert(location).second) << "location used twice";
    }
    // The table lists every site once, in the order of the locations.
    ASSERT_EQ(siteTable().size(), static_cast<std::size_t>(SiteCount));
    std::set<Site> listed;
    for (std::size_t i = 0; i < siteTable().size(); ++i) {
        const SiteEntry& entry = siteTable()[i];
        EXPECT_TRUE(listed.insert(entry.site).second) << entry.location;
        EXPECT_EQ(entry.location, siteLocation(entry.site));
        EXPECT_FALSE(entry.check.empty()) << entry.location;
        if (i > 0) {
            EXPECT_LT(siteTable()[i - 1].location, entry.location);
        }
    }
}

TEST(FatalErrorLine, ThreeDigitNumberAndLocation) {
    struct Case {
        int number;
        Site site;
        const char* line;
    };
    const Case cases[] = {
        {1, Site::BrushRead, "Runtime error 001 at 0001:0020."},
        {2, Site::BrushOpen, "Runtime error 002 at 0001:0010."},
        {6, Site::ConsoleWrite, "Runtime error 006 at 0000:0040."},
        {10, Site::EntityRead, "Runtime error 010 at 0001:0120."},
        {99, Site::EntityClose, "Runtime error 099 at 0001:0130."},
        {100, Site::BrushShortRead, "Runtime error 100 at 0001:0024."},
        {100, Site::EntityShortRead, "Runtime error 100 at 0001:0124."},
        {101, Site::MapWrite, "Runtime error 101 at 0003:0020."},
        {203, Site::OutOfMemory, "Runtime error 203 at 0000:0080."},
        {207, Site::TrigRange, "Runtime error 207 at 0002:0010."},
        {255, Site::MapClose, "Runtime error 255 at 0003:0030."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(fatalErrorLine(FatalError{c.number, c.site}), c.line);
    }
}

TEST(FatalError, ThrowsItsNumberAndSite) {
    try {
        fatalError(errnum::TrigRange, Site::TrigRange);
        FAIL() << "fatalError returned";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.number, 207);
        EXPECT_EQ(error.site, Site::TrigRange);
    }
}

// The exit numbers a user can meet: ascending, each once, each a usable
// status, and every number a platform reason can give is among them.
TEST(ExitNumbers, ListEveryStatusOnce) {
    std::set<int> listed;
    for (std::size_t i = 0; i < exitNumbers().size(); ++i) {
        const ExitNumber& entry = exitNumbers()[i];
        SCOPED_TRACE(entry.number);
        EXPECT_GE(entry.number, 1);
        EXPECT_LE(entry.number, 255);
        EXPECT_FALSE(entry.meaning.empty());
        if (i > 0) {
            EXPECT_LT(exitNumbers()[i - 1].number, entry.number);
        }
        listed.insert(entry.number);
    }
    for (int e = 0; e < 200; ++e) {
        EXPECT_EQ(listed.count(osErrorNumber(e)), 1u) << "errno " << e;
    }
    for (const int number :
         {errnum::ShortRead, errnum::HeapOverflow, errnum::Real6Overflow, errnum::TrigRange, errnum::Interrupted}) {
        EXPECT_EQ(listed.count(number), 1u) << number;
    }
}

}  // namespace
}  // namespace tamro
