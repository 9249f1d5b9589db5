// tamro NAME [OUT]: converts NAME.k_b and NAME.k_e into a text map file.
// The only code that touches the process: interrupt, arguments, exit status.
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/platform_io.h"
#include "driver/console.h"
#include "driver/run.h"

int main(int argc, char** argv) {
    // Ctrl-C ends the run at once with its status and no message; partial files stay.
    tamro::platform::endOnInterrupt(tamro::errnum::Interrupted);
    tamro::guardConsole();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return tamro::runConversion(args);
}
