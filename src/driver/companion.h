// The companions' command line (tamro-check, tamro-wad): friendlier than the
// converter's, which stays as it is. A level is named as a person has it at
// hand: NAME, a level file's own name in any case (a file dropped onto the
// program), a path with dots in its folders. --help and --version answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamro {

struct CompanionInfo {
    std::string_view program;  // "tamro-check"
    std::string_view usage;    // "NAME" or "NAME [OUT]", after the program's name
    std::string_view help;     // what it does, the lines after the usage line
};

// What the companion is given: the level's base name (without .k_b or
// .k_e) and the arguments after the level's, if any.
struct CompanionArgs {
    std::string baseName;
    std::vector<std::string> rest;
};

using CompanionBody = int (*)(const CompanionArgs& args);

// The base name a level argument stands for: a final ".k_b" or ".k_e", in
// any letter case, taken off; anything else kept as typed.
std::string levelBaseName(std::string_view argument);

// The file a companion writes, named after the map tamro writes for the
// same arguments: OUT with `extension` (".wad") in place of its own, or
// appended where it has none; NAME + `extension` without OUT.
std::string companionFileName(const CompanionArgs& args, std::string_view extension);

// Runs a companion: --help (-h, /?) and --version print and give 0; no level
// named prints the usage line and gives 0, as the converter's refusals do;
// a fatal error gives its line and its number, as in the converter.
int runCompanion(int argc, char** argv, const CompanionInfo& info, CompanionBody body);

}  // namespace tamro
