#include "support/run_binary.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamro::test {

unsigned unprivilegedUid() { return 65534; }  // nobody

RunResult runTamro(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const RunOptions& options) {
    std::vector<std::string> argv{TAMRO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(dir, argv, options);
}

RunResult runProgram(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                     const RunOptions& options) {
    int pipeFds[2] = {-1, -1};
    if (options.stdoutPath.empty() && !options.closeStdout && ::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        if (options.closeStdout) {
            ::close(STDOUT_FILENO);
        } else if (!options.stdoutPath.empty()) {
            const int fd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0) ::_exit(121);
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        } else {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        }
        if (options.fileLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileLimit),
                               static_cast<rlim_t>(options.fileLimit)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(122);
        }
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
        }
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGINT, options.ignoreInterrupt ? SIG_IGN : SIG_DFL);
        ::alarm(options.timeoutSeconds);
        if (options.dropPrivileges && ::geteuid() == 0) {
            if (::setgid(unprivilegedUid()) != 0 || ::setuid(unprivilegedUid()) != 0) ::_exit(123);
        }
        std::vector<std::string> copies(argv);
        std::vector<char*> pointers;
        for (std::string& arg : copies) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(124);
    }
    RunResult result;
    if (pipeFds[0] >= 0) {
        ::close(pipeFds[1]);
        char buffer[4096];
        for (;;) {
            const ::ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamro-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms::all);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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

std::string reportText(const std::string& base, int brushes, int entities,
                       const std::string& output) {
    return "TAMRO - Brannockhille\r\n---------------------\r\n" + base + ".K_B: " +
           std::to_string(brushes) + " brushes read.\r\n" + base + ".K_E: " +
           std::to_string(entities) + " entities read.\r\nWriting: " + output + "\r\n";
}

}  // namespace tamro::test
