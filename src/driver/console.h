// Standard output, one whole line per write followed by CR LF, each write
// checked like a file write: a failure is a fatal error (101 for a full
// disk or a reader that has gone, 6 for a closed stdout).
#pragma once

#include <string_view>

namespace tamro {

// Call once at start-up, before any file is opened: when stdout is closed,
// its descriptor is taken by /dev/null so that no level or map file can land
// on it, and every later console write fails with the closed-console number.
void guardConsole();

void writeConsoleLine(std::string_view line);

// The fatal-error line, written with no check: the run is ending either way.
void writeConsoleLineUnchecked(std::string_view line);

}  // namespace tamro
