// Standard output, one whole line per write followed by CR LF, each write
// checked like a file write: a failure is a fatal error (101 for a full
// disk or a reader that has gone, 6 for a closed stdout).
#pragma once

#include <string_view>

namespace tamro {

// Call once at start-up, before any file is opened. When the process has no
// standard output, every later console write fails with the invalid-handle
// number (platform_io.h).
void guardConsole();

void writeConsoleLine(std::string_view line);

// The fatal-error line, written with no check: the run is ending either way.
void writeConsoleLineUnchecked(std::string_view line);

}  // namespace tamro
