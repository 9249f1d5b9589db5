// tamro-check NAME: reads a level as tamro does and prints what in it a map
// compiler or editor refuses or flags, or what the conversion drops; then one
// summary line. Status 0 for no finding, 1 for findings, the fatal-error
// number when the level cannot be read.
#include <new>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/platform_io.h"
#include "check/check.h"
#include "driver/console.h"
#include "driver/report.h"
#include "level/loader.h"

namespace tamro {
namespace {

int runCheck(const std::vector<std::string>& args) {
    try {
        // The same names as tamro takes, refused alike.
        if (args.empty() || args[0].empty()) {
            writeConsoleLine(NoNameLine);
            return 0;
        }
        if (args[0].find('.') != std::string::npos) {
            writeConsoleLine(DotInNameLine);
            return 0;
        }
        const std::string& baseName = args[0];
        const LevelData level = loadLevel(baseName);
        const std::vector<Finding> findings = checkLevel(level, {baseName + ".k_b", baseName + ".k_e"});
        for (const Finding& finding : findings) writeConsoleLine(findingLine(finding));
        writeConsoleLine(summaryLine(baseName, findings.size(), level.brushCount(), level.entityCount()));
        return findings.empty() ? 0 : 1;
    } catch (const FatalError& error) {
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    } catch (const std::bad_alloc&) {
        const FatalError error{errnum::HeapOverflow, Site::OutOfMemory};
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    }
}

}  // namespace
}  // namespace tamro

int main(int argc, char** argv) {
    // As in tamro: Ctrl-C ends the run with its status, a reader that has
    // gone is a numbered write error.
    tamro::platform::endOnInterrupt(tamro::errnum::Interrupted);
    tamro::guardConsole();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return tamro::runCheck(args);
}
