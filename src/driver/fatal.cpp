/*
 * Raises fatal errors and words them: fatalError throws the number with its site, and
 * fatalErrorLine, called once the error is caught, finds the site's location in a fixed table and
 * builds the line from both.
 */
#include "driver/fatal.h"

#include <array>
#include <cstdio>

namespace tamro {

namespace {

struct SiteEntry {
    Site site;
    std::string_view location;
};

// Segment per subsystem (0000 driver, 0001 level input, 0002 geometry,
// 0003 map output), offset per check. Never renumber a published location.
constexpr std::array<SiteEntry, 19> SiteTable{{
    {Site::ConsoleWrite, "0000:0040"},
    {Site::OutOfMemory, "0000:0080"},
    {Site::BrushOpen, "0001:0010"},
    {Site::BrushNotRegular, "0001:0014"},
    {Site::BrushRead, "0001:0020"},
    {Site::BrushShortRead, "0001:0024"},
    {Site::BrushSize, "0001:0028"},
    {Site::BrushClose, "0001:0030"},
    {Site::EntityOpen, "0001:0110"},
    {Site::EntityNotRegular, "0001:0114"},
    {Site::EntityRead, "0001:0120"},
    {Site::EntityShortRead, "0001:0124"},
    {Site::EntitySize, "0001:0128"},
    {Site::EntityClose, "0001:0130"},
    {Site::Real6Overflow, "0001:0200"},
    {Site::TrigRange, "0002:0010"},
    {Site::MapCreate, "0003:0010"},
    {Site::MapWrite, "0003:0020"},
    {Site::MapClose, "0003:0030"},
}};

}  // namespace

std::string_view siteLocation(Site site) {
    for (const SiteEntry& entry : SiteTable) {
        if (entry.site == site) return entry.location;
    }
    // A site without a row still gives a location of the usual shape, so the error line can be
    // built.
    return "0000:0000";
}

std::string fatalErrorLine(const FatalError& error) {
    // Pads to three digits, so 2 at Site::BrushOpen reads "Runtime error 002 at 0001:0010.";
    // snprintf keeps within the eight bytes.
    char number[8];
    std::snprintf(number, sizeof number, "%03d", error.number);
    std::string line = "Runtime error ";
    line += number;
    line += " at ";
    line += siteLocation(error.site);
    line += '.';
    return line;
}

void fatalError(int number, Site site) { throw FatalError{number, site}; }

}  // namespace tamro
