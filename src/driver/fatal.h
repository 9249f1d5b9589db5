// The one way a run fails: a numbered fatal error raised at a fixed site.
// `fatalError` never returns; the driver catches the error at the top, writes
// "Runtime error NNN at SSSS:OOOO." and ends the process with NNN as status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamro {

// Every place that can detect a failure. Each has one fixed location, listed
// in `siteLocation` (fatal.cpp), so a user's report names the exact check.
enum class Site : std::uint8_t {
    ConsoleWrite,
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
    OutOfMemory,
};

// The numbers the system reports, besides those of the platform mapping.
namespace errnum {
inline constexpr int ShortRead = 100;
inline constexpr int ShortWrite = 101;
inline constexpr int Real6Overflow = 205;
inline constexpr int TrigRange = 207;
}  // namespace errnum

struct FatalError {
    int number;  // 1..255, also the exit status
    Site site;
};

// "SSSS:OOOO" for a site: four upper-case hex digits, a colon, four more.
std::string_view siteLocation(Site site);

// The fatal-error line without its CR LF, e.g. "Runtime error 002 at 0001:0010.".
std::string fatalErrorLine(const FatalError& error);

[[noreturn]] void fatalError(int number, Site site);

}  // namespace tamro
