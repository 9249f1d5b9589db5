// The child runner on POSIX: fork, the case's console and limits, exec.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/run_binary.h"

namespace tamro::test {

namespace fs = std::filesystem;

// startChild uses the same number as the group id.
unsigned unprivilegedUid() { return 65534; }  // nobody

namespace {

// Only calls that are safe between fork and exec: the test process may have
// other threads, so nothing here allocates.
[[noreturn]] void startChild(const fs::path& dir, char* const* argv, const RunOptions& options, const int pipeFds[2]) {
    // Each step that can fail ends the child with its own status: 120 for the folder, 121 for the
    // console, 122 for a limit, 123 for the change of user, 124 for exec. The status lands in
    // RunResult::status. _exit skips the exit handlers and the buffered output copied from the
    // test process.
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    switch (options.console) {
        case Console::Pipe:
        case Console::ReaderGone:
            // The copy dup2 makes has no close-on-exec flag, so descriptor 1 survives exec
            // although the pipe was made with O_CLOEXEC.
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
    // Soft and hard limit get the same value, so an unprivileged program cannot raise it again. A
    // negative value keeps the inherited limit, while 0 is a real limit.
    const auto limit = [](int resource, long value) {
        if (value < 0) return;
        const rlimit to{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
        if (::setrlimit(resource, &to) != 0) ::_exit(122);
    };
    limit(RLIMIT_NOFILE, options.fileLimit);
    limit(RLIMIT_FSIZE, options.fileSizeLimit);
    limit(RLIMIT_AS, options.addressLimit);
    // Ignored and default signal settings both survive exec, so what is set here is what the
    // program starts with.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, options.ignoreInterrupt ? SIG_IGN : SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);  // the program must ignore it itself
    ::alarm(options.timeoutSeconds);
    if (options.dropPrivileges && ::geteuid() == 0) {
        const gid_t group = unprivilegedUid();
        // The groups go before the user, since after setuid the process no longer has the right to
        // change them.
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
#ifdef TAMRO_TEST_EMULATOR
    // A cross build's programs are the target's: they run under its emulator.
    copies.insert(copies.begin(), TAMRO_TEST_EMULATOR);
#endif
    std::vector<char*> pointers;
    // The pointers lead into `copies`, which must not change from here on; execv needs the null at
    // the end.
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    const bool piped = options.console == Console::Pipe || options.console == Console::ReaderGone;
    // O_CLOEXEC keeps both ends out of any other program the test process starts meanwhile.
    if (piped && ::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.console == Console::ReaderGone) {
        ::close(pipeFds[0]);
        pipeFds[0] = -1;
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) startChild(dir, pointers.data(), options, pipeFds);
    // The parent's copy of the write end must go, or the read loop in finish() would never see the
    // end of the output.
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    out_ = pipeFds[0];
}

RunningProgram::~RunningProgram() {
    if (out_ >= 0) ::close(out_);
    // The guard matters: kill with a pid of -1 would signal every process it may reach.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

// Reads before it waits, because a child with more output than the pipe holds blocks until someone
// reads it.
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
    // Stops the destructor from signalling a pid that the system may since have given to another
    // process.
    pid_ = -1;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.timedOut = result.signal == SIGALRM;
    }
    return result;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tamro-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp makes the folder for its owner alone.
    fs::permissions(path_, fs::perms::all);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace tamro::test
