// The rule of every run of this system: nothing a program writes replaces a
// level file that the run reads. The files are kept by identity, so a name
// typed again, in other letter case, or through a hard or symbolic link is
// caught alike. Every program asks the one question below before it creates
// a file.
#pragma once

#include <string>

#include "base/fatal.h"
#include "base/platform_io.h"
#include "level/level_data.h"

namespace tamro {

// Each run starts with no file kept (runGuarded calls it).
void forgetKeptFiles();

// Loads the level (level/loader.h) and keeps the two files it was read from.
LevelData loadKeptLevel(const std::string& baseName, platform::Access access);

// Keeps every level file (.k_b, .k_e in any letter case) of `folder` ("" is
// the current one): those of a folder the run is yet to draw, and those
// beside a companion's output, which a hard link may make one of them.
void keepLevelFilesIn(const std::string& folder);

// Refuses `name` with 5 at `site` when it leads to a kept file, or names a
// new file beside one in other letter case, before anything is created or
// truncated.
void refuseKeptFile(const std::string& name, Site site);

// The same for a companion's file: the level files beside it are kept first.
void refuseLevelFile(const std::string& name, Site site);

}  // namespace tamro
