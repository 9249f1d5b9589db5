/*
 * Tests the name against the level's own files before writing anything, because creating the file
 * first could already destroy the level's data.
 */
#include "wad/wad_writer.h"

#include "base/fatal.h"
#include "base/whole_file.h"
#include "level/loader.h"

namespace tamro {

void writeWadFile(const LevelData& level, const std::string& name, std::string_view bytes) {
    if (isLevelFile(level, name)) fatalError(errnum::AccessDenied, Site::WadCreate);
    writeWholeFile(name, bytes, {Site::WadCreate, Site::WadWrite, Site::WadClose});
}

}  // namespace tamro
