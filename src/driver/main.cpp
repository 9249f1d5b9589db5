// tamro NAME [OUT]: converts NAME.k_b and NAME.k_e into a text map file.
// The only code that touches the process: signals, arguments, exit status.
#include <csignal>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "base/fatal.h"
#include "driver/console.h"
#include "driver/run.h"

namespace {

// Ctrl-C ends the run at once with status 255 and no message; partial files stay.
extern "C" void onInterrupt(int) { ::_exit(tamro::errnum::Interrupted); }

void installSignalHandling() {
#ifdef _WIN32
    // No sigaction there; an inherited SIG_IGN is put back. There is no
    // SIGPIPE either: a write to a closed pipe simply fails.
    if (std::signal(SIGINT, onInterrupt) == SIG_IGN) std::signal(SIGINT, SIG_IGN);
#else
    struct sigaction current {};
    // A shell that started us with SIGINT ignored (a background job) keeps it so.
    if (::sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
        struct sigaction interrupt {};
        interrupt.sa_handler = onInterrupt;
        sigemptyset(&interrupt.sa_mask);
        ::sigaction(SIGINT, &interrupt, nullptr);
    }
    // A closed pipe on stdout must be a numbered write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    installSignalHandling();
    tamro::guardConsole();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return tamro::runConversion(args);
}
