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

// The converter opens the files for reading and writing (a read-only level
// ends its run with 5); a companion that writes nothing asks for reading only.
LevelData loadLevel(const std::string& baseName, platform::Access access = platform::Access::ReadWrite);

// Gives each file of `level` the spelling it has in its directory, where the
// system opened it under a name in other letter case (Windows does), so that
// what is said about a file names it as the user sees it: E1M1.K_B, not the
// e1m1.k_b typed. Names that are not listed so stay as they are.
void takeNamesOnDisk(LevelData& level);

// The regular files beside `name` whose names differ from its own in the
// case of a..z only, the directory part as typed: the candidates the loader
// looks at when `name` is not found (it takes one only when it is alone).
std::vector<std::string> namesInOtherCase(const std::string& name);

// Whether the loader would find a level file `name`: as typed, or as the one
// regular file beside it in other letter case.
bool levelFilePresent(const std::string& name);

// Whether `name` names a file beside `levelFile` whose name differs from it
// in the case of a..z alone (or not at all): a new file of that name would be
// a second candidate for the level's name, and the level could no longer be
// read under it.
bool sharesLookup(const std::string& levelFile, const std::string& name);

}  // namespace tamro
