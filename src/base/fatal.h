// The one way a run fails: a numbered fatal error raised at a fixed site.
// `fatalError` never returns; the driver catches the error at the top, writes
// "Runtime error NNN at SSSS:OOOO." and ends the process with NNN as status.
// Every exit number and every site is listed here and in fatal.cpp, once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamro {

// Every exit status a run can end with. The numbers below 100 follow the
// file-interface codes that level designers' tools have always reported.
namespace errnum {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;  // standard output is closed
inline constexpr int ShortRead = 100;
inline constexpr int ShortWrite = 101;
inline constexpr int WriteProtected = 150;
inline constexpr int NotReady = 152;
inline constexpr int GeneralFailure = 162;
inline constexpr int HeapOverflow = 203;
inline constexpr int Real6Overflow = 205;
inline constexpr int TrigRange = 207;
inline constexpr int Interrupted = 255;  // Ctrl-C; no message
}  // namespace errnum

struct ExitNumber {
    int number;
    std::string_view meaning;
};

// Every exit status other than 0, ascending, with what it means to a user.
std::span<const ExitNumber> exitNumbers();

// Every place that can detect a failure. Each has one fixed location, listed
// in fatal.cpp, so a user's report names the exact check.
enum class Site : std::uint8_t {
    ConsoleWrite,
    OutOfMemory,
    BrushOpen,
    BrushNotRegular,
    BrushRead,
    BrushShortRead,
    BrushSize,
    BrushClose,
    EntityOpen,
    EntityNotRegular,
    EntityRead,
    EntityShortRead,
    EntitySize,
    EntityClose,
    Real6Overflow,
    TrigRange,
    MapCreate,
    MapWrite,
    MapClose,
    WadCreate,
    WadWrite,
    WadClose,
    ViewCreate,
    ViewWrite,
    ViewClose,
    PageCreate,
    PageWrite,
    PageClose,
    DefinitionsOpen,
    DefinitionsRead,
    DefinitionsClose,
};

struct SiteEntry {
    Site site;
    std::string_view location;  // "SSSS:OOOO"
    std::string_view check;     // what failed there, as a user reads it
};

// Every site, in the order of their locations.
std::span<const SiteEntry> siteTable();

// "SSSS:OOOO" for a site: four upper-case hex digits, a colon, four more.
std::string_view siteLocation(Site site);

struct FatalError {
    int number;  // 1..255, also the exit status
    Site site;
};

// The fatal-error line without its CR LF, e.g. "Runtime error 002 at 0001:0010.".
std::string fatalErrorLine(const FatalError& error);

[[noreturn]] void fatalError(int number, Site site);

}  // namespace tamro
