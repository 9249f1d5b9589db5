// The run sequence of one conversion: argument rules, load, report, write.
// Returns the exit status; a fatal error is caught here and reported.
#pragma once

#include <string>
#include <vector>

namespace tamro {

// `args` are the command-line arguments after the program name.
int runConversion(const std::vector<std::string>& args);

}  // namespace tamro
