/*
 * Turns a failure into a number and a place, and both into the line a user reads. A check calls
 * fatalError, which throws; whoever catches the FatalError can pass it to fatalErrorLine, which
 * pads the number and finds the place through siteLocation. The two tables are constant and live
 * for the whole run, so the spans and views given out stay valid without a copy.
 */
#include "base/fatal.h"

#include <array>

#include "base/decimal.h"

namespace tamro {

namespace {

// Nothing here sorts these rows or checks them against errnum, so a new number needs its row put
// in by hand, at its place in the ascending order.
constexpr ExitNumber ExitNumbers[] = {
    {errnum::FileNotFound, "a level file does not exist"},
    {errnum::PathNotFound, "a directory on the path does not exist"},
    {errnum::TooManyOpenFiles, "the process can open no more files"},
    {errnum::AccessDenied, "access denied, or a level file that is not a regular file"},
    {errnum::InvalidHandle, "standard output is closed"},
    {errnum::ShortRead, "a level file is empty or ends in a cut-short record"},
    {errnum::ShortWrite, "a write stored fewer bytes than it was given"},
    {errnum::WriteProtected, "write-protected medium"},
    {errnum::NotReady, "device not ready"},
    {errnum::GeneralFailure, "general failure"},
    {errnum::HeapOverflow, "the level does not fit in memory"},
    {errnum::Real6Overflow, "a value too large for the six-byte real format"},
    {errnum::TrigRange, "a brush angle too large for its sine to be computed"},
    {errnum::Interrupted, "interrupted with Ctrl-C"},
};

// Segment per subsystem (0000 the process: its console and its memory; 0001
// reading the level and, at 0001:0200, its six-byte reals, a number published
// before they moved to numeric/; 0002 geometry; 0003 map output; 0004 the
// texture file of tamro-wad; 0005 the drawing and the folder page of
// tamro-view), offset per check. Never renumber a published location.
constexpr SiteEntry Sites[] = {
    {Site::ConsoleWrite, "0000:0040", "writing a line to standard output"},
    {Site::OutOfMemory, "0000:0080", "memory for the level"},
    {Site::BrushOpen, "0001:0010", "opening the brush file `NAME.k_b`"},
    {Site::BrushNotRegular, "0001:0014", "the brush file is not a regular file"},
    {Site::BrushRead, "0001:0020", "reading the brush file"},
    {Site::BrushShortRead, "0001:0024", "a short record at the end of the brush file"},
    {Site::BrushSize, "0001:0028", "learning the size of the brush file"},
    {Site::BrushClose, "0001:0030", "closing the brush file"},
    {Site::EntityOpen, "0001:0110", "opening the entity file `NAME.k_e`"},
    {Site::EntityNotRegular, "0001:0114", "the entity file is not a regular file"},
    {Site::EntityRead, "0001:0120", "reading the entity file"},
    {Site::EntityShortRead, "0001:0124", "a short record at the end of the entity file"},
    {Site::EntitySize, "0001:0128", "learning the size of the entity file"},
    {Site::EntityClose, "0001:0130", "closing the entity file"},
    {Site::Real6Overflow, "0001:0200", "storing a value in the six-byte real format"},
    {Site::TrigRange, "0002:0010", "the sine or cosine of a brush angle"},
    {Site::MapCreate, "0003:0010", "creating the map file"},
    {Site::MapWrite, "0003:0020", "writing the map file"},
    {Site::MapClose, "0003:0030", "closing the map file"},
    {Site::WadCreate, "0004:0010", "creating the texture file (tamro-wad)"},
    {Site::WadWrite, "0004:0020", "writing the texture file (tamro-wad)"},
    {Site::WadClose, "0004:0030", "closing the texture file (tamro-wad)"},
    {Site::ViewCreate, "0005:0010", "creating the drawing (tamro-view)"},
    {Site::ViewWrite, "0005:0020", "writing the drawing (tamro-view)"},
    {Site::ViewClose, "0005:0030", "closing the drawing (tamro-view)"},
    {Site::PageCreate, "0005:0110", "creating the folder page (tamro-view)"},
    {Site::PageWrite, "0005:0120", "writing the folder page (tamro-view)"},
    {Site::PageClose, "0005:0130", "closing the folder page (tamro-view)"},
    {Site::DefinitionsOpen, "0006:0010", "opening the entity definitions (tamro-check --fgd)"},
    {Site::DefinitionsRead, "0006:0020", "reading the entity definitions (tamro-check --fgd)"},
    {Site::DefinitionsClose, "0006:0030", "closing the entity definitions (tamro-check --fgd)"},
};

}  // namespace

std::span<const ExitNumber> exitNumbers() { return ExitNumbers; }

std::span<const SiteEntry> siteTable() { return Sites; }

// Searches by value instead of indexing with the enum, so a row's position in the table need not
// match its enumerator's.
std::string_view siteLocation(Site site) {
    for (const SiteEntry& entry : Sites) {
        if (entry.site == site) return entry.location;
    }
    // Reached for a site without a row, as the language does not demand one for a new enumerator.
    // No row has this location, so it cannot be taken for a listed check.
    return "0000:0000";
}

// Number 5 at Site::EntityOpen gives "Runtime error 005 at 0001:0110.", and 203 at
// Site::OutOfMemory gives "Runtime error 203 at 0000:0080.".
std::string fatalErrorLine(const FatalError& error) {
    // Exactly three digits with leading zeros: every number is between 1 and 255.
    const std::string digits = decimalText(error.number);
    std::string line = "Runtime error ";
    // The sizes are unsigned, so 3 minus a longer text would wrap to a huge count; the test makes
    // it 0 instead.
    line.append(digits.size() < 3 ? 3 - digits.size() : 0, '0');
    line += digits;
    line += " at ";
    line += siteLocation(error.site);
    line += '.';
    return line;
}

// Throwing unwinds the stack, so destructors between the failed check and the handler run first.
// An error that would have to leave a noexcept function ends in std::terminate instead.
void fatalError(int number, Site site) { throw FatalError{number, site}; }

}  // namespace tamro
