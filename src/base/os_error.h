// The platform's reasons for a failed file or console call, in the system's
// numbering (the table in the README). Both mappings are pure and known on
// every platform; the platform (platform_io.h) applies its own to the reason
// a failed call leaves behind.
#pragma once

namespace tamro {

// The number for a POSIX errno value.
int osErrorNumber(int errnoValue);

// The number for a Windows API error code: codes below 100 are already the
// system's numbers, device faults 19..31 are 150 + (code - 19), a full disk
// or a pipe without a reader is 101, a name Windows calls invalid or too
// long (123, 161, 206) is 3, anything else 162.
int windowsErrorNumber(unsigned long code);

}  // namespace tamro
