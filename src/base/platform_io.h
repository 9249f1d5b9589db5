// The file calls whose spelling differs between POSIX and Windows (the C
// runtime of MinGW-w64), in one place. On POSIX each wrapper is exactly the
// call the program has always made. On Windows every descriptor is opened in
// binary mode: text mode would turn each CR LF the program writes into
// CR CR LF, and would end a read at a 0x1A byte.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <cstdlib>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tamro::platform {

#ifdef _WIN32
using IoResult = int;  // what _read and _write return

// The runtime folds some Windows reasons into an errno that loses them: a
// device fault becomes EACCES, a pipe whose reader has gone EINVAL. Such a
// failure is given the errno of the same reason on POSIX, so that it gets
// the same number. The runtime's own errno must match, so that a Windows
// code left over from an earlier call is never taken for this one's.
inline int keepReason(int result) {
    if (result >= 0) return result;
    const unsigned long code = _doserrno;
    if (errno == EACCES) {
        if (code == 19) errno = EROFS;                         // write-protected medium
        else if (code == 20 || code == 21) errno = ENXIO;      // unknown unit, drive not ready
        else if (code >= 22 && code <= 31) errno = EIO;        // CRC, seek, read, write, general
    } else if (errno == EINVAL && (code == 232 || code == 233)) {
        errno = EPIPE;  // the pipe is being closed, no process at its other end
    }
    return result;
}
#else
using IoResult = ::ssize_t;
#endif

inline constexpr int StdoutFd = 1;

// An existing file, opened for read and write access, never created.
inline int openInput(const char* name) {
#ifdef _WIN32
    // No FIFO can be named on Windows, so nothing can stall the open.
    return keepReason(::_open(name, _O_RDWR | _O_BINARY | _O_NOINHERIT));
#else
    // O_NONBLOCK keeps a FIFO from stalling the open; the caller refuses it.
    return ::open(name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
}

// Created, or truncated when it exists; write access only.
inline int createOutput(const char* name) {
#ifdef _WIN32
    return keepReason(::_open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE));
#else
    return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
#endif
}

// The sizes handed over are a record or a line at most, far below the
// unsigned int that the Windows calls take.
inline IoResult readBytes(int fd, void* data, std::size_t size) {
#ifdef _WIN32
    return keepReason(::_read(fd, data, static_cast<unsigned int>(size)));
#else
    return ::read(fd, data, size);
#endif
}

inline IoResult writeBytes(int fd, const void* data, std::size_t size) {
#ifdef _WIN32
    return keepReason(::_write(fd, data, static_cast<unsigned int>(size)));
#else
    return ::write(fd, data, size);
#endif
}

inline int closeFile(int fd) {
#ifdef _WIN32
    return keepReason(::_close(fd));
#else
    return ::close(fd);
#endif
}

struct FileKind {
    bool regular = false;
    bool characterDevice = false;  // a terminal, a console, /dev/null, NUL
    std::uint64_t size = 0;
};

// 0 with `kind` filled in, or -1 with errno set.
inline int fileKind(int fd, FileKind& kind) {
#ifdef _WIN32
    struct _stat64 info {};
    if (keepReason(::_fstat64(fd, &info)) != 0) return -1;
    kind.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    kind.characterDevice = (info.st_mode & _S_IFMT) == _S_IFCHR;
#else
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    kind.regular = S_ISREG(info.st_mode);
    kind.characterDevice = S_ISCHR(info.st_mode);
#endif
    kind.size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

// True when the process was started without any standard output.
inline bool stdoutClosed() {
#ifdef _WIN32
    // The runtime keeps the descriptor but gives it no handle: -1, or -2 when
    // the process was started with no console and no redirection.
    const std::intptr_t handle = ::_get_osfhandle(StdoutFd);
    return handle == -1 || handle == -2;
#else
    return ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
#endif
}

// The null device, opened for writing and not inherited.
inline int openNullDevice() {
#ifdef _WIN32
    return ::_open("NUL", _O_WRONLY | _O_BINARY | _O_NOINHERIT);
#else
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
#endif
}

inline int duplicateOnto(int fd, int target) {
#ifdef _WIN32
    return ::_dup2(fd, target);
#else
    return ::dup2(fd, target);
#endif
}

// Standard output takes the bytes unchanged: console lines carry their own
// CR LF. POSIX makes no such difference, so there it does nothing.
inline void binaryStdout() {
#ifdef _WIN32
    (void)::_setmode(StdoutFd, _O_BINARY);
#endif
}

}  // namespace tamro::platform
