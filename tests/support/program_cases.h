// Runs of a built program as a user meets it, one fresh folder per case:
// what the folder holds first, the arguments, and what the run prints, ends
// with and leaves there. Every case also holds that a level file that was
// there before the run is there afterwards with the same bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace tamro::test {

using FolderStep = std::function<void(const std::filesystem::path& dir)>;

struct ProgramCase {
    std::string name;
    FolderStep setUp;  // fills the folder before the run; empty: an empty folder
    std::vector<std::string> args;
    std::string out;  // the stdout bytes
    int status = 0;
    // Every regular file below the folder afterwards, by path ("/" between
    // folders), in order; unset: not looked at.
    std::optional<std::vector<std::string>> files;
    FolderStep after;  // further checks of the folder afterwards, if any
};

// Runs each case with `binary` (TAMRO_CHECK_BINARY, ...) in a fresh TempDir.
void runProgramCases(const char* binary, const std::vector<ProgramCase>& cases, const RunOptions& options = {});

// The shipped example level as base + brushExt and base + entityExt below
// the folder, its folders made.
FolderStep example(const std::string& base = "e1m1", const std::string& brushExt = ".k_b",
                   const std::string& entityExt = ".k_e");

// The paths of every regular file below `dir` ("/" between folders), in order.
std::vector<std::string> fileNamesIn(const std::filesystem::path& dir);

}  // namespace tamro::test
