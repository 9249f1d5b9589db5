// Reads a level's two record files into LevelData: NAME.k_b first, read to its
// end and closed, then NAME.k_e. A file missing under its name is taken in
// other letter case when exactly one such file is in its directory (levels
// from old disks are named in capitals). Every failure is a fatal error raised from
// inside: the platform's number for a failed open, read or close, 5 for an
// input that is not a regular file, 100 for an empty or cut-short file.
#pragma once

#include <string>
#include <vector>

#include "base/platform_io.h"
#include "level/level_data.h"

namespace tamro {

// The converter opens the files for reading and writing, as it always has;
// a companion that writes nothing asks for reading only.
LevelData loadLevel(const std::string& baseName, platform::Access access = platform::Access::ReadWrite);

}  // namespace tamro
