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

// Whether `name` leads to one of the files `level` was read from (typed
// again, in other letter case, or through a hard or symbolic link), or would
// be a new file beside one of them named as it in other letter case. A file
// written under such a name would take the level's place, or leave the
// level's name to two files.
bool isLevelFile(const LevelData& level, const std::string& name);

// The same for files read from several levels.
bool isOneOf(const std::vector<SourceFile>& files, const std::string& name);

}  // namespace tamro
