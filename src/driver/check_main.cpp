// tamro-check NAME: reads a level as tamro does and prints what in it a map
// compiler or editor refuses or flags, or what the conversion drops; then one
// summary line. Status 0 for no finding, 1 for findings, the fatal-error
// number when the level cannot be read.
#include <string>
#include <vector>

#include "check/check.h"
#include "driver/console.h"
#include "driver/run.h"
#include "level/loader.h"

namespace {

int checkNamedLevel(const std::vector<std::string>& args) {
    using namespace tamro;
    const std::string& baseName = args[0];
    const LevelData level = loadLevel(baseName);
    const std::vector<Finding> findings = checkLevel(level, {baseName + ".k_b", baseName + ".k_e"});
    for (const Finding& finding : findings) writeConsoleLine(findingLine(finding));
    writeConsoleLine(summaryLine(baseName, findings.size(), level.brushCount(), level.entityCount()));
    return findings.empty() ? 0 : 1;
}

}  // namespace

// The same run as tamro's: the same names refused alike, the same fatal errors.
int main(int argc, char** argv) { return tamro::runCommand(argc, argv, checkNamedLevel); }
