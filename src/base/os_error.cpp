#include "base/os_error.h"

#include "base/fatal.h"

#include <cerrno>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tamro {

namespace {

#ifdef _WIN32
// Either slash separates. A root is "\", "C:" (the drive's current
// directory) or "C:\"; it is never cut off a parent.
std::string::size_type rootLength(const std::string& path) {
    std::string::size_type length = 0;
    if (path.size() >= 2 && path[1] == ':') length = 2;
    if (path.size() > length && (path[length] == '/' || path[length] == '\\')) ++length;
    return length;
}

// The directory that would hold `path`, or "" for a name in the current one.
std::string parentDirectory(const std::string& path) {
    const std::string::size_type root = rootLength(path);
    const std::string::size_type slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash < root) return path.substr(0, root);
    return path.substr(0, slash > root ? slash : root);
}

// GetFileAttributes, unlike the runtime's stat, takes "C:", "C:\" and a
// trailing slash alike.
bool isDirectory(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
#else
std::string parentDirectory(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
#endif

}  // namespace

int osErrorNumber(int errnoValue) {
    switch (errnoValue) {
    case ENOENT: return errnum::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return errnum::PathNotFound;
    case EMFILE:
    case ENFILE: return errnum::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST: return errnum::AccessDenied;
    case EBADF: return errnum::InvalidHandle;  // the console is closed
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EPIPE: return errnum::ShortWrite;
    case EROFS: return errnum::WriteProtected;
    case ENXIO:
    case ENODEV: return errnum::NotReady;
    case EIO:
    default: return errnum::GeneralFailure;
    }
}

int openErrorNumber(int errnoValue, const std::string& path) {
    if (errnoValue != ENOENT) return osErrorNumber(errnoValue);
    const std::string parent = parentDirectory(path);
    if (parent.empty()) return errnum::FileNotFound;
    return isDirectory(parent) ? errnum::FileNotFound : errnum::PathNotFound;
}

}  // namespace tamro
