/*
 * Turns a companion's command line into one call of its body and explains failures in terms of
 * files. runCompanion answers help, version and a missing name itself; otherwise the body gets the
 * base name and the arguments after it. A FatalError that leaves the body goes through
 * failedFileLine, which rebuilds the file's name from the same arguments and the error's site, and
 * is then thrown on to runGuarded for the numbered line and the status. Console lines have to be
 * written inside runGuarded, since it opens the console first.
 */
#include "driver/companion.h"

#include <algorithm>

#include "base/fatal.h"
#include "base/path.h"
#include "base/platform_io.h"
#include "base/text.h"
#include "level/loader.h"

#include "driver/console.h"
#include "driver/run.h"

#ifndef TAMRO_VERSION
#define TAMRO_VERSION "unknown"
#endif

namespace tamro {

namespace {

bool endsWithLevelExtension(std::string_view name) {
    // A shorter name would make size() - 4 wrap round and substr throw. A name of just ".k_b"
    // passes and leaves an empty base name, which runCompanion answers with the usage line.
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && lowerAscii(tail[1]) == 'k' && tail[2] == '_' &&
           (lowerAscii(tail[3]) == 'b' || lowerAscii(tail[3]) == 'e');
}

// Splits at line feeds because writeConsoleLine adds its own line end. Blank lines inside the text
// are kept, and a last line without a line feed is still written.
void writeLines(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        writeConsoleLine(text.substr(0, end));
        // npos + 1 would wrap to 0, remove nothing and loop for ever, so the last line takes the
        // whole rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// The name a level file has on disk: as typed, or the one file beside it in
// other letter case that the loader took instead.
std::string nameOnDisk(const std::string& typed) {
    platform::FileId id;
    if (platform::current().pathId(typed.c_str(), id) == 0) return typed;
    // With no match or several, no single file can be meant, and the typed name stands.
    const std::vector<std::string> others = namesInOtherCase(typed);
    return others.size() == 1 ? others[0] : typed;
}

std::string_view meaningOf(int number) {
    for (const ExitNumber& entry : exitNumbers()) {
        if (entry.number == number) return entry.meaning;
    }
    return "the system's reason for the failure";
}

// A line before the runtime error that says which file failed and how, in
// the companion's own words; "" where no file is to blame.
std::string failedFileLine(const CompanionArgs& args, const FatalError& error) {
    std::string file;
    bool levelFile = true, notRegular = false;
    switch (error.site) {
        case Site::BrushNotRegular:
            notRegular = true;
            [[fallthrough]];
        case Site::BrushOpen:
        case Site::BrushRead:
        case Site::BrushShortRead:
        case Site::BrushSize:
        case Site::BrushClose:
            file = args.baseName + ".k_b";
            break;
        case Site::EntityNotRegular:
            notRegular = true;
            [[fallthrough]];
        case Site::EntityOpen:
        case Site::EntityRead:
        case Site::EntityShortRead:
        case Site::EntitySize:
        case Site::EntityClose:
            file = args.baseName + ".k_e";
            break;
        case Site::WadCreate:
        case Site::WadWrite:
        case Site::WadClose:
            file = companionFileName(args, ".wad");
            levelFile = false;
            break;
        case Site::ViewCreate:
        case Site::ViewWrite:
        case Site::ViewClose:
            file = companionFileName(args, ".svg");
            levelFile = false;
            break;
        default:
            // Sites such as the console or memory belong to no file; the empty result makes
            // runCompanion print no extra line.
            return {};
    }
    const bool atOpen = error.site == Site::BrushOpen || error.site == Site::EntityOpen;
    if (levelFile && atOpen && error.number == errnum::FileNotFound) {
        std::vector<std::string> others = namesInOtherCase(file);
        // Fewer than two candidates leave no choice to explain, so the plain message is enough.
        if (others.size() < 2) return file + ": not found";
        std::sort(others.begin(), others.end());  // the directory's order is the system's
        std::string names;
        for (std::size_t i = 0; i < others.size(); ++i) {
            // Joins two names as "a and b", three as "a, b and c".
            names += (i == 0 ? "" : i + 1 == others.size() ? " and " : ", ") + others[i];
        }
        return file + ": not found as typed, and " + names + (others.size() == 2 ? " both" : " all") +
               " match it in other letter case, so none is taken: rename or move all but one";
    }
    // Past the open step the loader may have taken a file in other letter case, so the message
    // names that one; after a failed open the typed name is kept.
    if (levelFile && !atOpen) file = nameOnDisk(file);
    std::string what;
    // The order decides the wording: a file that is not regular is named as such whatever its
    // number, and access denied on an output comes before the general case because refuseKeptFile
    // raises that same number to protect a level file.
    if (notRegular) {
        what = "not a regular file (a folder, a FIFO or a device)";
    } else if (error.number == errnum::AccessDenied && !levelFile) {
        what = "access denied, or it would take the place of a level file";
    } else if (error.number == errnum::PathNotFound) {
        what = "a folder on its path does not exist";
    } else if (error.number == errnum::ShortRead) {
        what = "empty, or its last record is cut short";
    } else if (error.number == errnum::AccessDenied) {
        what = "access denied";
    } else {
        what = std::string(meaningOf(error.number));
    }
    return file + ": " + what;
}

}  // namespace

std::string levelBaseName(std::string_view argument) {
    // Only one extension comes off: "a.k_b.k_e" becomes "a.k_b".
    if (endsWithLevelExtension(argument)) argument.remove_suffix(4);
    return std::string(argument);
}

std::string companionFileName(const CompanionArgs& args, std::string_view extension) {
    if (args.rest.empty()) return args.baseName + std::string(extension);
    std::string name = args.rest[0];
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the folder part: "maps/out.map" with ".wad" gives "maps/out.wad",
    // while in "v1.2/out" the dot belongs to the folder and the result is "v1.2/out.wad".
    if (dot != std::string::npos && dot >= folderPartLength(name)) name.resize(dot);
    return name + std::string(extension);
}

int runCompanion(int argc, char** argv, const CompanionInfo& info, CompanionBody body) {
    // Drops the program's name; with argc 0 the range is empty instead of starting past its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = runGuarded([&] {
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
        // A base name that is not empty proves that args[0] exists, so begin() + 1 is valid.
        const CompanionArgs given{baseName, std::vector<std::string>(args.begin() + 1, args.end())};
        try {
            return body(given);
        } catch (const FatalError& error) {
            // The runtime error line follows, as the converter has it.
            if (const std::string line = failedFileLine(given, error); !line.empty()) writeConsoleLine(line);
            throw;
        }
    });
    // Comes after runGuarded has returned, when the fatal error line is already written.
    platform::current().holdOwnConsole();  // a file dropped onto the program in Explorer: its lines stay to be read
    return status;
}

}  // namespace tamro
