/*
 * Sorts the arguments in one pass from left to right, stopping at the first problem; what was
 * parsed before it stays in the result, so the problem must be looked at first.
 */
#include "wad/wad_arguments.h"

namespace tamro {

WadArguments parseWadArguments(const std::vector<std::string>& rest) {
    WadArguments parsed;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--from" || arg == "--names" || arg == "--palette") {
            if (i + 1 == rest.size()) {
                parsed.problem = arg + " needs a file or folder after it";
                return parsed;
            }
            // Steps past the value so that the loop does not take it for an argument of its own;
            // it is accepted even if it starts with a dash.
            const std::string& value = rest[++i];
            if (arg == "--from") {
                parsed.options.from.push_back(value);
            } else if ((arg == "--names" ? parsed.options.names : parsed.options.palette).has_value()) {
                parsed.problem = arg + " given twice";
                return parsed;
            } else {
                (arg == "--names" ? parsed.options.names : parsed.options.palette) = value;
            }
        } else if (arg == "--names-skeleton") {
            parsed.skeleton = true;
        } else if (arg == "--scale") {
            parsed.options.scale = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            parsed.problem = "unknown option " + arg;
            return parsed;
        } else if (!parsed.out.empty()) {
            parsed.problem = "a second OUT, " + arg;
            return parsed;
        } else {
            parsed.out.push_back(arg);
        }
    }
    return parsed;
}

}  // namespace tamro
