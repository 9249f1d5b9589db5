// Runs a program (the converter, or a tracer wrapped around it) in a
// directory with stdout captured, optionally under a file-size limit. SIGXFSZ
// is ignored, so a write past a limit fails with EFBIG or comes back short,
// as on a full disk, instead of killing the child. A child that hangs is
// ended by an alarm after a minute (the alarm outlives exec).
#pragma once

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tamro::test {

struct ProgramResult {
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;
    std::string out;
};

inline ProgramResult runProgram(const std::filesystem::path& dir, std::vector<std::string> argv,
                                long fileSizeLimit = -1) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::signal(SIGXFSZ, SIG_IGN);
        ::alarm(60);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
        }
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(124);
    }
    ::close(fds[1]);
    ProgramResult result;
    char buffer[4096];
    for (;;) {
        const ::ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace tamro::test
