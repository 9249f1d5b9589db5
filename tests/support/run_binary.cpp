#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tamro::test {

namespace fs = std::filesystem;

unsigned unprivilegedUid() { return 65534; }  // nobody

namespace {

// Only calls that are safe between fork and exec: the test process may have
// other threads, so nothing here allocates.
[[noreturn]] void startChild(const fs::path& dir, char* const* argv, const RunOptions& options, const int pipeFds[2]) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    switch (options.console) {
        case Console::Pipe:
        case Console::ReaderGone:
            if (::dup2(pipeFds[1], STDOUT_FILENO) < 0) ::_exit(121);
            break;
        case Console::Closed:
            ::close(STDOUT_FILENO);
            break;
        case Console::DevFull: {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) ::_exit(121);
            break;
        }
    }
    // The child sees only the descriptors the case arranged (ctest and the
    // test process leave others open, which would use up a descriptor limit).
    if (::close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    }
    const auto limit = [](int resource, long value) {
        if (value < 0) return;
        const rlimit to{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
        if (::setrlimit(resource, &to) != 0) ::_exit(122);
    };
    limit(RLIMIT_NOFILE, options.fileLimit);
    limit(RLIMIT_FSIZE, options.fileSizeLimit);
    limit(RLIMIT_AS, options.addressLimit);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, options.ignoreInterrupt ? SIG_IGN : SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);  // the program must ignore it itself
    ::alarm(options.timeoutSeconds);
    if (options.dropPrivileges && ::geteuid() == 0) {
        const gid_t group = unprivilegedUid();
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(unprivilegedUid()) != 0) {
            ::_exit(123);
        }
    }
    ::execv(argv[0], argv);
    ::_exit(124);
}

}  // namespace

RunningProgram::RunningProgram(const fs::path& dir, const std::vector<std::string>& argv, const RunOptions& options) {
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    const bool piped = options.console == Console::Pipe || options.console == Console::ReaderGone;
    if (piped && ::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.console == Console::ReaderGone) {
        ::close(pipeFds[0]);
        pipeFds[0] = -1;
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) startChild(dir, pointers.data(), options, pipeFds);
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    out_ = pipeFds[0];
}

RunningProgram::~RunningProgram() {
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

RunResult RunningProgram::finish() {
    RunResult result;
    if (out_ >= 0) {
        char buffer[4096];
        for (;;) {
            const ::ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(out_);
        out_ = -1;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.timedOut = result.signal == SIGALRM;
    }
    return result;
}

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
    fs::copy_file(examples / "e1m1.k_b", brushFile);
    fs::copy_file(examples / "e1m1.k_e", entityFile);
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tamro-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::permissions(path_, fs::perms::all);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

// By hand rather than with recursive_directory_iterator, which stats each
// entry through its symlinks and so fails on a symlink loop.
void addEntries(const fs::path& root, const fs::path& dir, Snapshot& entries) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const fs::file_status status = entry.symlink_status();
        std::string kind = "other";
        if (fs::is_regular_file(status)) {
            kind = "file " + std::to_string(fs::file_size(entry.path()));
        } else if (fs::is_directory(status)) {
            kind = "dir";
        } else if (fs::is_fifo(status)) {
            kind = "fifo";
        } else if (fs::is_symlink(status)) {
            kind = "symlink to " + fs::read_symlink(entry.path()).string();
        }
        entries[entry.path().lexically_relative(root).string()] = kind;
        if (fs::is_directory(status)) addEntries(root, entry.path(), entries);
    }
}

}  // namespace

Snapshot snapshot(const fs::path& root) {
    Snapshot entries;
    addEntries(root, root, entries);
    return entries;
}

std::string printable(const std::string& bytes, bool breakLines) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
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
    return "TAMRO - Brannockhille\r\n---------------------\r\n" + base + ".K_B: " + std::to_string(brushes) +
           " brushes read.\r\n" + base + ".K_E: " + std::to_string(entities) + " entities read.\r\nWriting: " + output +
           "\r\n";
}

std::string fatalLine(int number, std::string_view location) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return "Runtime error " + std::string(digits) + " at " + std::string(location) + ".\r\n";
}

}  // namespace tamro::test
