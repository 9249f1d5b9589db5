/*
 * Starts built programs and turns what they print and leave on disk into values that tests can
 * compare. runTamro names the binary, runBuilt puts it in front of the arguments, and runProgram
 * starts the process and waits for its result. The folder helpers read a tree into a map keyed by
 * paths relative to its root. The text helpers make bytes readable in failure messages and spell
 * out expected output.
 */
#include "support/run_binary.h"

#include "support/level_builder.h"

#include <cstdio>

namespace tamro::test {

namespace fs = std::filesystem;

RunResult runProgram(const fs::path& dir, const std::vector<std::string>& argv, const RunOptions& options) {
    RunningProgram program(dir, argv, options);
    return program.finish();
}

RunResult runBuilt(const char* binary, const fs::path& dir, const std::vector<std::string>& args,
                   const RunOptions& options) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(dir, argv, options);
}

RunResult runTamro(const fs::path& dir, const std::vector<std::string>& args, const RunOptions& options) {
    return runBuilt(TAMRO_BINARY, dir, args, options);
}

void copyExample(const fs::path& brushFile, const fs::path& entityFile) {
    const fs::path examples = fs::path(TAMRO_SOURCE_DIR) / "examples";
    // copy_file throws if the target exists or its folder does not, so each copy needs a fresh
    // place.
    fs::copy_file(examples / "e1m1.k_b", brushFile);
    fs::copy_file(examples / "e1m1.k_e", entityFile);
}

namespace {

// By hand rather than with recursive_directory_iterator, which stats each
// entry through its symlinks and so fails on a symlink loop.
void addEntries(const fs::path& root, const fs::path& dir, Snapshot& entries) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const fs::file_status status = entry.symlink_status();
        std::string kind = "other";
        if (fs::is_regular_file(status)) {
            // The size is part of the entry, so comparing two snapshots shows a file that grew or
            // shrank, but not one rewritten at the same length.
            kind = "file " + std::to_string(fs::file_size(entry.path()));
        } else if (fs::is_directory(status)) {
            kind = "dir";
        } else if (fs::is_fifo(status)) {
            kind = "fifo";
        } else if (fs::is_symlink(status)) {
            kind = "symlink to " + fs::read_symlink(entry.path()).string();
        }
        entries[entry.path().lexically_relative(root).string()] = kind;
        // status describes the link itself, so a symlink to a folder is listed but not entered.
        if (fs::is_directory(status)) addEntries(root, entry.path(), entries);
    }
}

}  // namespace

Snapshot snapshot(const fs::path& root) {
    Snapshot entries;
    addEntries(root, root, entries);
    return entries;
}

Files filesIn(const fs::path& root) {
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Unlike the snapshot, this follows a symlink to a file and stores the target's bytes
        // under the link's name. generic_string puts "/" between folders on every platform, so
        // tests can write one form of each path.
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(root).generic_string()] = readFile(entry.path());
    }
    return files;
}

std::string printable(const std::string& bytes, bool breakLines) {
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, byte 0xE9 would be negative and print as FFFFFFE9; the cast makes
        // it \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            // The escape stays visible, and the real line break after it lets a failure message
            // show long output line by line.
            text += breakLines ? "\\n\n" : "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

std::string reportText(const std::string& base, long brushes, long entities, const std::string& output) {
    // The extensions are upper case here whatever the case of the files' own names; only base
    // comes from the caller.
    return "TAMRO - Brannockhille\r\n---------------------\r\n" + base + ".K_B: " + std::to_string(brushes) +
           " brushes read.\r\n" + base + ".K_E: " + std::to_string(entities) + " entities read.\r\nWriting: " + output +
           "\r\n";
}

std::string fatalLine(int number, std::string_view location) {
    char digits[8];
    // Pads to three digits: 2 becomes 002, while 101 stays as it is.
    std::snprintf(digits, sizeof digits, "%03d", number);
    return "Runtime error " + std::string(digits) + " at " + std::string(location) + ".\r\n";
}

}  // namespace tamro::test
