// Runs the built tamro binary as a user would: in a directory, with
// arguments, capturing stdout bytes and the exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tamro::test {

struct RunOptions {
    std::string stdoutPath;       // when set, stdout goes to this file instead of a pipe
    bool closeStdout = false;     // start with descriptor 1 closed
    bool dropPrivileges = false;  // run as an unprivileged user (when started as root)
    long fileLimit = -1;          // RLIMIT_NOFILE for the child, when >= 0
    bool ignoreInterrupt = false; // start with SIGINT ignored
    long fileSizeLimit = -1;      // RLIMIT_FSIZE for the child, when >= 0; SIGXFSZ is
                                  // always ignored, so a write past it fails as on a full disk
    unsigned timeoutSeconds = 120; // a child that hangs is ended by SIGALRM (it outlives exec)
};

struct RunResult {
    int status = -1;      // exit status, or -1 when the process died by a signal
    int signal = 0;       // the signal that ended it, if any
    std::string out;      // stdout bytes (empty when redirected)
};

// Runs `argv` (argv[0] the program's path) in `dir`.
RunResult runProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                     const RunOptions& options = {});

// Runs the built tamro with `args`.
RunResult runTamro(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const RunOptions& options = {});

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

// Bytes as readable text for failure messages: CR, LF and bytes outside
// printable ASCII escaped; with `breakLines`, a line break after each LF.
std::string printable(const std::string& bytes, bool breakLines = false);

// The five report lines of a run, each with its CR LF.
std::string reportText(const std::string& base, int brushes, int entities,
                       const std::string& output);

}  // namespace tamro::test
