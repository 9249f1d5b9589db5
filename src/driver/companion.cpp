#include "driver/companion.h"

#include "base/path.h"
#include "base/text.h"

#include "driver/console.h"
#include "driver/run.h"

#ifndef TAMRO_VERSION
#define TAMRO_VERSION "unknown"
#endif

namespace tamro {

namespace {

bool endsWithLevelExtension(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && lowerAscii(tail[1]) == 'k' && tail[2] == '_' &&
           (lowerAscii(tail[3]) == 'b' || lowerAscii(tail[3]) == 'e');
}

void writeLines(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        writeConsoleLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

}  // namespace

std::string levelBaseName(std::string_view argument) {
    if (endsWithLevelExtension(argument)) argument.remove_suffix(4);
    return std::string(argument);
}

std::string companionFileName(const CompanionArgs& args, std::string_view extension) {
    if (args.rest.empty()) return args.baseName + std::string(extension);
    std::string name = args.rest[0];
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= folderPartLength(name)) name.resize(dot);
    return name + std::string(extension);
}

int runCompanion(int argc, char** argv, const CompanionInfo& info, CompanionBody body) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runGuarded([&] {
        const std::string usage = "usage: " + std::string(info.program) + ' ' + std::string(info.usage);
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?")) {
            writeConsoleLine(usage);
            writeLines(info.help);
            return 0;
        }
        if (!args.empty() && args[0] == "--version") {
            writeConsoleLine(std::string(info.program) + ' ' + TAMRO_VERSION);
            return 0;
        }
        const std::string baseName = args.empty() ? std::string() : levelBaseName(args[0]);
        if (baseName.empty()) {
            writeConsoleLine(usage);
            writeConsoleLine("(" + std::string(info.program) + " --help tells more)");
            return 0;
        }
        return body(CompanionArgs{baseName, std::vector<std::string>(args.begin() + 1, args.end())});
    });
}

}  // namespace tamro
