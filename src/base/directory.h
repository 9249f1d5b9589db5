// The one platform call that lists a directory: the names a loader falls
// back on when a level file is not found as typed.
#pragma once

#include <string>
#include <vector>

namespace tamro {

// The names of the regular files in `directory` ("" is the current one),
// links to regular files included, in the order the system gives them; a
// folder or a device named like a level file is no candidate for it. A directory that cannot
// be read lists nothing: the caller then keeps the error it already has.
std::vector<std::string> regularFileNames(const std::string& directory);

}  // namespace tamro
