#include "base/os_error.h"

#include <cerrno>

#include "base/fatal.h"

namespace tamro {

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

}  // namespace tamro
