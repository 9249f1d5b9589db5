#include "driver/kept_files.h"

#include <algorithm>
#include <vector>

#include "base/path.h"
#include "driver/companion.h"
#include "level/loader.h"

namespace tamro {

namespace {

std::vector<SourceFile> kept;          // by identity, and by the name it was found under
std::vector<std::string> keptFolders;  // whose level files are in `kept`, each looked at once

}  // namespace

void forgetKeptFiles() {
    kept.clear();
    keptFolders.clear();
}

LevelData loadKeptLevel(const std::string& baseName, platform::Access access) {
    LevelData level = loadLevel(baseName, access);
    for (const SourceFile& source : level.sourceFiles) kept.push_back(source);
    return level;
}

void keepFile(const std::string& name) {
    platform::FileId id;
    if (platform::current().pathId(name.c_str(), id) == 0) kept.push_back(SourceFile{name, id});
}

void keepLevelFilesIn(const std::string& folder) {
    const std::string typed = pathIn(folder, "");
    if (std::find(keptFolders.begin(), keptFolders.end(), typed) != keptFolders.end()) return;
    keptFolders.push_back(typed);
    for (const std::string& file : platform::current().regularFileNames(folder)) {
        if (levelBaseName(file) == file) continue;
        keepFile(pathIn(folder, file));
    }
}

void refuseKeptFile(const std::string& name, Site site) {
    platform::FileId id;
    const bool exists = platform::current().pathId(name.c_str(), id) == 0;
    for (const SourceFile& file : kept) {
        if (exists && file.id == id) fatalError(errnum::AccessDenied, site);
        // A new file named as a kept one in other letter case, where the
        // file system tells case apart, would leave the level's name to two
        // files: the level could no longer be read under it.
        if (sharesLookup(file.name, name)) fatalError(errnum::AccessDenied, site);
    }
}

void refuseLevelFile(const std::string& name, Site site) {
    keepLevelFilesIn(name.substr(0, folderPartLength(name)));
    refuseKeptFile(name, site);
}

}  // namespace tamro
