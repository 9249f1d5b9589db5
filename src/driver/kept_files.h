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

// Keeps the file that `name` leads to, if there is one: a level the run is
// yet to read.
void keepFile(const std::string& name);

// Refuses `name` with 5 at `site` when it leads to a kept file, or names a
// new file beside one in other letter case, before anything is created or
// truncated.
void refuseKeptFile(const std::string& name, Site site);

}  // namespace tamro
