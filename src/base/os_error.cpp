#include "base/os_error.h"

#include "base/fatal.h"
#include "base/platform_system.h"

#include <cerrno>

#ifdef _WIN32
#include "base/windows_api.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamro {

namespace {

#ifndef _WIN32
std::string parentDirectory(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The name a chain of symbolic links ends at: a creation through a link
// whose target is missing makes the target, so the target's directory is
// the one that decides between a missing file and a missing directory.
std::string linkEnd(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ::ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const std::string parent = parentDirectory(path);
            if (!parent.empty()) target = (parent == "/" ? parent : parent + '/') + target;
        }
        path = std::move(target);
    }
    return path;
}
#endif

}  // namespace

int osErrorNumber(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return errnum::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return errnum::PathNotFound;
        case EMFILE:
        case ENFILE:
            return errnum::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
        case EBUSY:
        case EEXIST:
            return errnum::AccessDenied;
        case EBADF:
            return errnum::InvalidHandle;  // the console is closed
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
        case EPIPE:
            return errnum::ShortWrite;
        case EROFS:
            return errnum::WriteProtected;
        case ENXIO:
        case ENODEV:
            return errnum::NotReady;
        case EIO:
        default:
            return errnum::GeneralFailure;
    }
}

int windowsErrorNumber(unsigned long code) {
    switch (code) {
        case 39:   // the disk is full (a handle's write)
        case 112:  // not enough space on the disk
        case 109:  // the pipe has been ended
        case 232:
            return errnum::ShortWrite;  // the pipe is being closed
        // A name that cannot exist ("/?", "a*b", "x:y"), and a bad path, as
        // POSIX has it for a name it cannot resolve: the path is not there.
        case 123:  // the file name, directory name or volume label syntax is incorrect
        case 161:  // the specified path is invalid
        case 206:  // the file name or extension is too long (ENAMETOOLONG on POSIX)
            return errnum::PathNotFound;
        default:
            break;
    }
    if (code >= 19 && code <= 31) return errnum::WriteProtected + static_cast<int>(code - 19);
    if (code >= 1 && code < 100) return static_cast<int>(code);
    return errnum::GeneralFailure;
}

namespace platform::system {

#ifdef _WIN32
int lastFailureNumber() { return windowsErrorNumber(::GetLastError()); }

// The Windows API tells a missing directory (3) from a missing file (2) itself.
int openFailureNumber(const std::string&) { return lastFailureNumber(); }
#else
int lastFailureNumber() { return osErrorNumber(errno); }

int openFailureNumber(const std::string& path) {
    const int errnoValue = errno;
    if (errnoValue != ENOENT) return osErrorNumber(errnoValue);
    const std::string parent = parentDirectory(linkEnd(path));
    if (parent.empty()) return errnum::FileNotFound;
    return isDirectory(parent) ? errnum::FileNotFound : errnum::PathNotFound;
}
#endif

}  // namespace platform::system

}  // namespace tamro
