// The platform's reasons for a failed file or console call, expressed in the
// system's numbering (the table in the README). Pure mapping: no I/O except
// the one look at the parent directory that tells a missing file from a
// missing directory.
#pragma once

#include <string>

namespace tamro {

// The number for a failed read, write or close, from its errno value.
int osErrorNumber(int errnoValue);

// The number for a failed open or creation of `path`. POSIX says ENOENT both
// for a missing file and for a missing directory on the path; the second is 3.
int openErrorNumber(int errnoValue, const std::string& path);

}  // namespace tamro
