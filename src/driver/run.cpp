#include "driver/run.h"

#include <new>

#include "base/fatal.h"
#include "base/platform_io.h"
#include "driver/console.h"
#include "driver/kept_files.h"
#include "driver/report.h"
#include "mapout/map_writer.h"

namespace tamro {

int convertLevel(const std::vector<std::string>& args) {
    const std::string& baseName = args[0];
    const LevelData level = loadKeptLevel(baseName, platform::Access::ReadWrite);
    const std::string mapName = outputName(args);
    for (const std::string& line : reportLines(baseName, level.brushCount(), level.entityCount(), mapName)) {
        writeConsoleLine(line);
    }
    refuseKeptFile(mapName, Site::MapCreate);
    writeMap(level, mapName);
    return 0;
}

int runGuarded(const std::function<int()>& body) {
    // Ctrl-C ends the run at once with its status and no message; partial files stay.
    platform::current().endOnInterrupt(errnum::Interrupted);
    guardConsole();
    forgetKeptFiles();
    try {
        return body();
    } catch (const FatalError& error) {
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    } catch (const std::bad_alloc&) {
        const FatalError error{errnum::HeapOverflow, Site::OutOfMemory};  // a level too large for memory
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    }
}

int runCommand(int argc, char** argv, CommandBody body) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runGuarded([&] {
        // An empty name would read ".k_b" and ".k_e": refuse it like a missing one.
        if (args.empty() || args[0].empty()) {
            writeConsoleLine(NoNameLine);
            return 0;
        }
        if (args[0].find('.') != std::string::npos) {
            writeConsoleLine(DotInNameLine);
            return 0;
        }
        return body(args);
    });
}

int tamroMain(int argc, char** argv) { return runCommand(argc, argv, convertLevel); }

}  // namespace tamro
