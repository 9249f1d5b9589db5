#include "driver/console.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "driver/fatal.h"
#include "driver/os_error.h"

namespace tamro {

namespace {

bool consoleClosed = false;

// One write request for the whole line; retried only when a signal broke it off.
::ssize_t writeLine(std::string_view line, std::string& buffer) {
    buffer.assign(line);
    buffer += "\r\n";
    ::ssize_t written;
    do {
        written = ::write(STDOUT_FILENO, buffer.data(), buffer.size());
    } while (written < 0 && errno == EINTR);
    return written;
}

}  // namespace

void guardConsole() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    consoleClosed = true;
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && fd != STDOUT_FILENO) {
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
}

void writeConsoleLine(std::string_view line) {
    if (consoleClosed) fatalError(osErrorNumber(EBADF), Site::ConsoleWrite);
    std::string buffer;
    const ::ssize_t written = writeLine(line, buffer);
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
