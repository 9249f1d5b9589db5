// Runs the built tamro binary as a user would: in a directory, with
// arguments, under the limits a fault case needs, capturing stdout bytes and
// the exit status. The one child runner of the tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamro::test {

// What the child finds as its standard output.
enum class Console {
    Pipe,        // a pipe to the test; the bytes land in RunResult::out
    Closed,      // descriptor 1 closed
    DevFull,     // /dev/full: every write fails as on a full disk
    ReaderGone,  // a pipe whose reader closed before the child started
};

struct RunOptions {
    Console console = Console::Pipe;
    bool dropPrivileges = false;    // run as an unprivileged user (when started as root; on Windows the
                                    // child is the test's own user, whom the read-only attribute binds)
    long fileLimit = -1;            // RLIMIT_NOFILE for the child, when >= 0
    bool ignoreInterrupt = false;   // start with SIGINT ignored
    long fileSizeLimit = -1;        // RLIMIT_FSIZE for the child, when >= 0; SIGXFSZ is
                                    // always ignored, so a write past it fails as on a full disk
    long addressLimit = -1;         // RLIMIT_AS in bytes, when >= 0
    unsigned timeoutSeconds = 120;  // a child that hangs is ended by SIGALRM (it outlives exec)
};

struct RunResult {
    int status = -1;        // exit status, or -1 when the process died by a signal
    int signal = 0;         // the signal that ended it, if any
    bool timedOut = false;  // ended by the deadline of RunOptions::timeoutSeconds
    std::string out;        // stdout bytes (Console::Pipe only)
};

// A started child: descriptors above 2 are closed in it, SIGINT, SIGPIPE and
// SIGXFSZ are set as RunOptions say, whatever the test process has.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                   const RunOptions& options = {});
    ~RunningProgram();  // a child never finished is killed
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }

    // Reads stdout to its end and waits for the child.
    RunResult finish();

private:
    pid_t pid_ = -1;
#ifdef _WIN32
    std::intptr_t process_ = 0, out_ = 0;  // the process and the pipe's read end, as handles
    unsigned timeoutSeconds_ = 0;
#else
    int out_ = -1;
#endif
};

// Runs `argv` (argv[0] the program's path) in `dir` to its end.
RunResult runProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                     const RunOptions& options = {});

// Runs the built tamro with `args`.
RunResult runTamro(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const RunOptions& options = {});

// Runs another built program (TAMRO_CHECK_BINARY, TAMRO_WAD_BINARY, ...) with `args`.
RunResult runBuilt(const char* binary, const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const RunOptions& options = {});

// Copies the shipped example level to `brushFile` and `entityFile` (paths
// inside an existing folder), in whatever letter case a case needs.
void copyExample(const std::filesystem::path& brushFile, const std::filesystem::path& entityFile);

// The user id an unprivileged child runs as.
unsigned unprivilegedUid();

// A fresh directory under the system's temporary folder, removed afterwards.
// World-writable, so an unprivileged child can work in it too.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every entry below `root` by relative path, with its kind and, for a
// regular file, its size: two equal snapshots mean no file was created,
// removed or resized.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::filesystem::path& root);

// Every regular file below `root` by its path there ("/" between folders),
// with its bytes: two equal maps mean no file was made, removed or changed.
using Files = std::map<std::string, std::string>;
Files filesIn(const std::filesystem::path& root);

// Bytes as readable text for failure messages: CR, LF and bytes outside
// printable ASCII escaped; with `breakLines`, a line break after each LF.
std::string printable(const std::string& bytes, bool breakLines = false);

// The five report lines of a run, each with its CR LF.
std::string reportText(const std::string& base, long brushes, long entities, const std::string& output);

// The fatal-error line with its CR LF, e.g. "Runtime error 002 at 0001:0010.\r\n".
std::string fatalLine(int number, std::string_view location);

}  // namespace tamro::test
