#include "driver/console.h"

#include <cerrno>
#include <string>

#include "base/fatal.h"
#include "base/os_error.h"
#include "base/platform_io.h"

namespace tamro {

namespace {

bool consoleClosed = false;

// One write request for the whole line; retried only when a signal broke it off.
platform::IoResult writeLine(std::string_view line, std::string& buffer) {
    buffer.assign(line);
    buffer += "\r\n";
    platform::IoResult written;
    do {
        written = platform::writeBytes(platform::StdoutFd, buffer.data(), buffer.size());
    } while (written < 0 && errno == EINTR);
    return written;
}

}  // namespace

void guardConsole() {
    if (!platform::stdoutClosed()) {
        platform::binaryStdout();
        return;
    }
    consoleClosed = true;
    const int fd = platform::openNullDevice();
    if (fd >= 0 && fd != platform::StdoutFd) {
        platform::duplicateOnto(fd, platform::StdoutFd);
        platform::closeFile(fd);
    }
}

void writeConsoleLine(std::string_view line) {
    if (consoleClosed) fatalError(osErrorNumber(EBADF), Site::ConsoleWrite);
    std::string buffer;
    const platform::IoResult written = writeLine(line, buffer);
    if (written < 0) fatalError(osErrorNumber(errno), Site::ConsoleWrite);
    if (static_cast<std::size_t>(written) < buffer.size()) {
        fatalError(errnum::ShortWrite, Site::ConsoleWrite);
    }
}

void writeConsoleLineUnchecked(std::string_view line) {
    if (consoleClosed) return;
    std::string buffer;
    (void)writeLine(line, buffer);
}

}  // namespace tamro
