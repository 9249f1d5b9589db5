// peak COMMAND...: runs COMMAND and prints its peak resident memory in kB,
// the VmHWM line of /proc/PID/status read at the moment the process exits
// (stopped there by ptrace, its memory still mapped). ru_maxrss is no
// substitute: it differs from run to run by a few hundred KiB for the same
// program. Exits 2 when the command cannot be run or does not exit with 0.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak COMMAND...\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        std::fprintf(stderr, "peak: cannot start %s\n", argv[1]);
        return 2;
    }
    // ptrace takes its data word as a pointer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    long peak = -1;
    int signal = 0;
    for (;;) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
        if (waitpid(pid, &status, 0) != pid) return 2;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream file("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(file, line);) {
                if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
            }
        } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
            signal = WSTOPSIG(status);  // the command's own signal, passed on
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak < 0) {
        std::fprintf(stderr, "peak: %s did not exit with 0, or its peak could not be read\n", argv[1]);
        return 2;
    }
    std::printf("%ld\n", peak);
    return 0;
}
