#include "driver/run.h"

#include <new>

#include "driver/console.h"
#include "base/fatal.h"
#include "driver/report.h"
#include "level/loader.h"
#include "mapout/map_writer.h"

namespace tamro {

namespace {

void convert(const std::vector<std::string>& args) {
    const std::string& baseName = args[0];
    const LevelData level = loadLevel(baseName);
    const std::string mapName = outputName(args);
    for (const std::string& line :
         reportLines(baseName, level.brushCount(), level.entityCount(), mapName)) {
        writeConsoleLine(line);
    }
    writeMap(level, mapName);
}

}  // namespace

int runConversion(const std::vector<std::string>& args) {
    try {
        // An empty name would read ".k_b" and ".k_e": refuse it like a missing one.
        if (args.empty() || args[0].empty()) {
            writeConsoleLine(NoNameLine);
            return 0;
        }
        if (args[0].find('.') != std::string::npos) {
            writeConsoleLine(DotInNameLine);
            return 0;
        }
        convert(args);
        return 0;
    } catch (const FatalError& error) {
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    } catch (const std::bad_alloc&) {
        const FatalError error{errnum::HeapOverflow, Site::OutOfMemory};  // a level too large for memory
        writeConsoleLineUnchecked(fatalErrorLine(error));
        return error.number;
    }
}

}  // namespace tamro
