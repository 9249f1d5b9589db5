#include "driver/kept_files.h"

#include <algorithm>
#include <vector>

#include "base/path.h"
#include "driver/companion.h"
#include "level/loader.h"

namespace tamro {

namespace {

std::vector<platform::FileId> kept;
std::vector<std::string> keptFolders;  // whose level files are in `kept`, each looked at once

}  // namespace

void forgetKeptFiles() {
    kept.clear();
    keptFolders.clear();
}

LevelData loadKeptLevel(const std::string& baseName, platform::Access access) {
    LevelData level = loadLevel(baseName, access);
    for (const SourceFile& source : level.sourceFiles) kept.push_back(source.id);
    return level;
}

void keepLevelFilesIn(const std::string& folder) {
    const std::string typed = pathIn(folder, "");
    if (std::find(keptFolders.begin(), keptFolders.end(), typed) != keptFolders.end()) return;
    keptFolders.push_back(typed);
    for (const std::string& file : platform::current().regularFileNames(folder)) {
        if (levelBaseName(file) == file) continue;
        platform::FileId id;
        if (platform::current().pathId(pathIn(folder, file).c_str(), id) == 0) kept.push_back(id);
    }
}

void refuseKeptFile(const std::string& name, Site site) {
    platform::FileId id;
    if (platform::current().pathId(name.c_str(), id) != 0) return;  // no such file: nothing to lose
    for (const platform::FileId& file : kept) {
        if (file == id) fatalError(errnum::AccessDenied, site);
    }
}

void refuseLevelFile(const std::string& name, Site site) {
    keepLevelFilesIn(name.substr(0, folderPartLength(name)));
    refuseKeptFile(name, site);
}

}  // namespace tamro
