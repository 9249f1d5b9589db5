// The platform's reasons for a failed file or console call, in the system's
// numbering (the table in the README). The two mappings are pure and known
// on every platform; the `last...` functions read the reason the failed call
// left behind (errno on POSIX, the Windows API's last-error code on Windows).
#pragma once

#include <string>

namespace tamro {

// The number for a POSIX errno value.
int osErrorNumber(int errnoValue);

// The number for a Windows API error code: codes below 100 are already the
// system's numbers, device faults 19..31 are 150 + (code - 19), a full disk
// or a pipe without a reader is 101, a name Windows calls invalid or too
// long (123, 161, 206) is 3, anything else 162.
int windowsErrorNumber(unsigned long code);

// The number for the platform call that has just failed.
int lastFailureNumber();

// The same for a failed open or creation of `path`. POSIX says ENOENT both
// for a missing file and for a missing directory on the path; the second is
// 3, told apart by one look at the parent directory.
int openFailureNumber(const std::string& path);

}  // namespace tamro
