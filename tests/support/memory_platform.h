// A platform double: files and standard output kept in memory, and the
// failures a test asks for injected at the call it names, so that every
// failure path runs in-process and unprivileged, on every platform.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/platform_io.h"

namespace tamro::test {

class MemoryPlatform : public platform::Platform {
public:
    std::map<std::string, std::string> files;  // what is on the disk, by name
    std::string console;                       // what reached standard output
    // Each write call on a file, in order: the bytes handed over and what the
    // call returned (the bytes taken, or -1); each close, by name.
    struct WriteCall {
        std::string file;
        long asked = 0, taken = 0;
        friend bool operator==(const WriteCall&, const WriteCall&) = default;
    };
    std::vector<WriteCall> writes;
    std::vector<std::string> closed;
    std::set<std::string> devices;  // names that are character devices (a console, NUL)
    // Names that lead to another file, as a hard or symbolic link does: every
    // call on the name is a call on its target.
    std::map<std::string, std::string> links;

    // Failures, each with the number the system's mapping would give.
    std::map<std::string, int> failOpen;  // opening this level file fails
    // Opening it for writing too fails (a read-only file: 5; on a read-only
    // file system: 150); for reading only it opens.
    std::map<std::string, int> failReadWrite;
    std::map<std::string, int> failCreate;  // creating this file fails
    std::map<std::string, int> failClose;   // closing this file fails
    // A write to `file` that would reach past byte `at` fails with `number`,
    // storing none of its bytes; with number 0 (a full disk) it stores the
    // bytes up to `at` and returns short, or fails with 101 when none fit.
    struct WriteFault {
        std::string file;
        std::size_t at = 0;
        int number = 0;
    };
    std::optional<WriteFault> failWrite;
    bool noFreeDescriptor = false;              // every open and create fails with 4
    std::optional<std::size_t> consoleFailsAt;  // console writes past this byte fail with 101
    bool noConsole = false;                     // started without standard output

    platform::FileHandle openInput(const char* name, platform::Access access) override;
    platform::FileHandle createOutput(const char* name) override;
    platform::IoResult readBytes(platform::FileHandle file, void* data, std::size_t size) override;
    platform::IoResult writeBytes(platform::FileHandle file, const void* data, std::size_t size) override;
    int closeFile(platform::FileHandle file) override;
    int fileKind(platform::FileHandle file, platform::FileKind& kind) override;
    int fileId(platform::FileHandle file, platform::FileId& id) override;
    int pathId(const char* name, platform::FileId& id) override;
    bool isFolder(const char* name) override;  // a name that some file's path runs through
    platform::StandardOutput openStandardOutput() override;
    void endOnInterrupt(int) override {}
    void holdOwnConsole() override { ++consoleHolds; }
    int consoleHolds = 0;  // how often a run asked to keep its own console window
    std::vector<std::string> regularFileNames(const std::string& directory) override;
    int lastFailureNumber() override { return lastNumber_; }
    int openFailureNumber(const std::string&) override { return lastNumber_; }

    // Open handles, to see that a run closed what it opened, and the most
    // that were ever open at once.
    std::size_t openCount() const { return open_.size(); }
    std::size_t mostOpen = 0;

private:
    struct Open {
        std::string name;
        std::size_t position = 0;
    };
    static constexpr platform::FileHandle Console = 1;
    std::map<platform::FileHandle, Open> open_;
    std::map<std::string, std::uint64_t> ids_;  // a name's file id, given when first seen
    platform::FileHandle opened(const std::string& name);
    std::string target(const std::string& name) const;
    platform::FileHandle next_ = 100;
    int lastNumber_ = 0;
};

// Runs a command's entry point (tamro's own, or a companion's) in-process
// on `disk` with these arguments; the exit status.
int runOn(MemoryPlatform& disk, int (*entry)(int, char**), const std::vector<std::string>& args);

}  // namespace tamro::test
