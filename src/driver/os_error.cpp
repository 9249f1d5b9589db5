#include "driver/os_error.h"

#include <cerrno>
#include <sys/stat.h>

namespace tamro {

int osErrorNumber(int errnoValue) {
    switch (errnoValue) {
    case ENOENT: return 2;                 // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;                  // path not found
    case EMFILE:
    case ENFILE: return 4;                 // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST: return 5;                 // access denied
    case EBADF: return 6;                  // invalid handle (console closed)
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EPIPE: return 101;                // disk write error
    case EROFS: return 150;                // write-protected medium
    case ENXIO:
    case ENODEV: return 152;               // drive not ready
    case EIO: return 162;                  // general failure
    default: return 162;
    }
}

int openErrorNumber(int errnoValue, const std::string& path) {
    if (errnoValue != ENOENT) return osErrorNumber(errnoValue);
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return 2;
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 3;
    return 2;
}

}  // namespace tamro
