/*
 * Sends each line to standard output in a single write, through the handle that guardConsole
 * stores for both writers. writeConsoleLine makes a fatal error of a missing output, a failed
 * write or a short one; writeConsoleLineUnchecked ignores all three, so runGuarded can report an
 * error without raising another.
 */
#include "driver/console.h"

#include <string>

#include "base/fatal.h"
#include "base/platform_io.h"

namespace tamro {

namespace {

platform::StandardOutput console;

// One write request for the whole line and its CR LF.
platform::IoResult writeLine(std::string_view line, std::string& buffer) {
    buffer.assign(line);
    buffer += "\r\n";
    return platform::current().writeBytes(console.handle, buffer.data(), buffer.size());
}

}  // namespace

void guardConsole() { console = platform::current().openStandardOutput(); }

void writeConsoleLine(std::string_view line) {
    if (!console.present) fatalError(errnum::InvalidHandle, Site::ConsoleWrite);
    std::string buffer;
    const platform::IoResult written = writeLine(line, buffer);
    if (written < 0) fatalError(platform::current().lastFailureNumber(), Site::ConsoleWrite);
    // Negative results are gone by here, so the cast keeps the value.
    if (static_cast<std::size_t>(written) < buffer.size()) fatalError(errnum::ShortWrite, Site::ConsoleWrite);
}

void writeConsoleLineUnchecked(std::string_view line) {
    if (!console.present) return;
    std::string buffer;
    (void)writeLine(line, buffer);
}

}  // namespace tamro
