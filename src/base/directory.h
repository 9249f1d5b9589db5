// The one platform call that lists a directory: the names a loader falls
// back on when a level file is not found as typed.
#pragma once

#include <string>
#include <vector>

namespace tamro {

// The names of the entries in `directory` ("" is the current one), "." and
// ".." left out, in the order the system gives them. A directory that cannot
// be read lists nothing: the caller then keeps the error it already has.
std::vector<std::string> directoryNames(const std::string& directory);

}  // namespace tamro
