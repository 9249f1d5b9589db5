#include "driver/kept_files.h"

#include <vector>

#include "level/loader.h"

namespace tamro {

namespace {

std::vector<platform::FileId> kept;

}  // namespace

void forgetKeptFiles() { kept.clear(); }

LevelData loadKeptLevel(const std::string& baseName, platform::Access access) {
    LevelData level = loadLevel(baseName, access);
    for (const SourceFile& source : level.sourceFiles) kept.push_back(source.id);
    return level;
}

void keepFile(const std::string& name) {
    platform::FileId id;
    if (platform::current().pathId(name.c_str(), id) == 0) kept.push_back(id);
}

void refuseKeptFile(const std::string& name, Site site) {
    platform::FileId id;
    if (platform::current().pathId(name.c_str(), id) != 0) return;  // no such file: nothing to lose
    for (const platform::FileId& file : kept) {
        if (file == id) fatalError(errnum::AccessDenied, site);
    }
}

}  // namespace tamro
