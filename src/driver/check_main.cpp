// tamro-check NAME (checkMain): reads a level as tamro does and prints what in it a map
// compiler or editor refuses or flags, or what the conversion drops; then one
// summary line. Status 0 for no finding, 1 for findings, the fatal-error
// number when the level cannot be read.
#include <optional>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "check/check.h"
#include "driver/companion.h"
#include "driver/console.h"
#include "driver/kept_files.h"
#include "driver/run.h"
#include "level/loader.h"

namespace {

constexpr tamro::CompanionInfo Info{
    "tamro-check", "NAME [--fgd FILE]",
    "Reads the level NAME.k_b and NAME.k_e as tamro does and prints, one line each, what in it a map\n"
    "compiler refuses or mangles, or what the conversion leaves out; then one summary line.\n"
    "NAME may also be a level file's own name (e1m1.k_b, E1M1.K_E) or a path to it.\n"
    "Nothing is written. Status: 0 no findings, 1 findings, or tamro's error number when the\n"
    "level cannot be read (2 not found, 100 cut short, ...).\n"
    "  --fgd FILE the editor's entity definitions (Quake.fgd): names the classnames they lack\n"
    "  --help     this text\n"
    "  --version  the program's version"};

int checkNamedLevel(const tamro::CompanionArgs& args) {
    using namespace tamro;
    if (!args.rest.empty() && (args.rest.size() != 2 || args.rest[0] != "--fgd")) {
        writeConsoleLine("usage: " + std::string(Info.program) + ' ' + std::string(Info.usage));
        writeConsoleLine("(" + std::string(Info.program) + " --help tells more)");
        return 0;
    }
    std::optional<EntityClasses> classes;
    if (!args.rest.empty()) {
        const std::string& file = args.rest[1];
        classes = entityClasses(
            readWholeFile(file, {Site::DefinitionsOpen, Site::DefinitionsRead, Site::DefinitionsClose}), file);
    }
    // Reading only: a read-only level is checked, and named as such below.
    LevelData level = loadKeptLevel(args.baseName, platform::Access::ReadOnly);
    takeNamesOnDisk(level);  // findings name the files as they are spelled on disk
    const std::vector<Finding> findings =
        checkLevel(level, levelFiles(level, args.baseName), classes ? &*classes : nullptr);
    const std::vector<std::string> readOnly = readOnlyLines(level);
    for (const std::string& line : readOnly) writeConsoleLine(line);
    for (const Finding& finding : findings) writeConsoleLine(findingLine(finding));
    const std::size_t count = findings.size() + readOnly.size();
    writeConsoleLine(summaryLine(args.baseName, count, level.brushCount(), level.entityCount()));
    return count == 0 ? 0 : 1;
}

}  // namespace

namespace tamro {

int checkMain(int argc, char** argv) { return runCompanion(argc, argv, Info, checkNamedLevel); }

}  // namespace tamro
