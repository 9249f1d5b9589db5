// Prints the program's own tables, one row a line, tab-separated, so that
// scripts/check-docs can hold the README and the manual page against them:
//   status    NUMBER  MEANING      every exit status other than 0
//   location  SSSS:OOOO  CHECK     every place a run can fail
//   errno     NAME    NUMBER       the status each errno value of <cerrno> gives
//   errno     other   NUMBER       the status of any value not listed
//   finding   ROW     TEXT         each text tamro-check prints, as shown
//                                  (a row's form for two or more on a line of its own)
// Built with the product, never installed.
#include "base/fatal.h"
#include "base/os_error.h"
#include "check/finding_texts.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct ErrnoName {
    const char* name;
    int value;
};

#define TAMRO_ERRNO(name) \
    { #name, name }
// Every errno name of C++ <cerrno>, so a value the mapping gains or loses
// shows up without this list knowing the mapping.
constexpr ErrnoName ErrnoNames[] = {
    TAMRO_ERRNO(E2BIG),           TAMRO_ERRNO(EACCES),       TAMRO_ERRNO(EADDRINUSE),   TAMRO_ERRNO(EADDRNOTAVAIL),
    TAMRO_ERRNO(EAFNOSUPPORT),    TAMRO_ERRNO(EAGAIN),       TAMRO_ERRNO(EALREADY),     TAMRO_ERRNO(EBADF),
    TAMRO_ERRNO(EBADMSG),         TAMRO_ERRNO(EBUSY),        TAMRO_ERRNO(ECANCELED),    TAMRO_ERRNO(ECHILD),
    TAMRO_ERRNO(ECONNABORTED),    TAMRO_ERRNO(ECONNREFUSED), TAMRO_ERRNO(ECONNRESET),   TAMRO_ERRNO(EDEADLK),
    TAMRO_ERRNO(EDESTADDRREQ),    TAMRO_ERRNO(EDOM),         TAMRO_ERRNO(EEXIST),       TAMRO_ERRNO(EFAULT),
    TAMRO_ERRNO(EFBIG),           TAMRO_ERRNO(EHOSTUNREACH), TAMRO_ERRNO(EIDRM),        TAMRO_ERRNO(EILSEQ),
    TAMRO_ERRNO(EINPROGRESS),     TAMRO_ERRNO(EINTR),        TAMRO_ERRNO(EINVAL),       TAMRO_ERRNO(EIO),
    TAMRO_ERRNO(EISCONN),         TAMRO_ERRNO(EISDIR),       TAMRO_ERRNO(ELOOP),        TAMRO_ERRNO(EMFILE),
    TAMRO_ERRNO(EMLINK),          TAMRO_ERRNO(EMSGSIZE),     TAMRO_ERRNO(ENAMETOOLONG), TAMRO_ERRNO(ENETDOWN),
    TAMRO_ERRNO(ENETRESET),       TAMRO_ERRNO(ENETUNREACH),  TAMRO_ERRNO(ENFILE),       TAMRO_ERRNO(ENOBUFS),
    TAMRO_ERRNO(ENODATA),         TAMRO_ERRNO(ENODEV),       TAMRO_ERRNO(ENOENT),       TAMRO_ERRNO(ENOEXEC),
    TAMRO_ERRNO(ENOLCK),          TAMRO_ERRNO(ENOLINK),      TAMRO_ERRNO(ENOMEM),       TAMRO_ERRNO(ENOMSG),
    TAMRO_ERRNO(ENOPROTOOPT),     TAMRO_ERRNO(ENOSPC),       TAMRO_ERRNO(ENOSR),        TAMRO_ERRNO(ENOSTR),
    TAMRO_ERRNO(ENOSYS),          TAMRO_ERRNO(ENOTCONN),     TAMRO_ERRNO(ENOTDIR),      TAMRO_ERRNO(ENOTEMPTY),
    TAMRO_ERRNO(ENOTRECOVERABLE), TAMRO_ERRNO(ENOTSOCK),     TAMRO_ERRNO(ENOTSUP),      TAMRO_ERRNO(ENOTTY),
    TAMRO_ERRNO(ENXIO),           TAMRO_ERRNO(EOPNOTSUPP),   TAMRO_ERRNO(EOVERFLOW),    TAMRO_ERRNO(EOWNERDEAD),
    TAMRO_ERRNO(EPERM),           TAMRO_ERRNO(EPIPE),        TAMRO_ERRNO(EPROTO),       TAMRO_ERRNO(EPROTONOSUPPORT),
    TAMRO_ERRNO(EPROTOTYPE),      TAMRO_ERRNO(ERANGE),       TAMRO_ERRNO(EROFS),        TAMRO_ERRNO(ESPIPE),
    TAMRO_ERRNO(ESRCH),           TAMRO_ERRNO(ETIME),        TAMRO_ERRNO(ETIMEDOUT),    TAMRO_ERRNO(ETXTBSY),
    TAMRO_ERRNO(EWOULDBLOCK),     TAMRO_ERRNO(EXDEV),
#ifdef EDQUOT
    TAMRO_ERRNO(EDQUOT),  // POSIX, not C++: the mapping names it where it exists
#endif
};
#undef TAMRO_ERRNO

}  // namespace

int main() {
    for (const tamro::ExitNumber& entry : tamro::exitNumbers()) {
        std::printf("status\t%d\t%.*s\n", entry.number, static_cast<int>(entry.meaning.size()), entry.meaning.data());
    }
    for (const tamro::SiteEntry& entry : tamro::siteTable()) {
        std::printf("location\t%.*s\t%.*s\n", static_cast<int>(entry.location.size()), entry.location.data(),
                    static_cast<int>(entry.check.size()), entry.check.data());
    }
    for (const ErrnoName& entry : ErrnoNames) {
        std::printf("errno\t%s\t%d\n", entry.name, tamro::osErrorNumber(entry.value));
    }
    // No errno value is negative: it can only take the fallback.
    std::printf("errno\tother\t%d\n", tamro::osErrorNumber(-1));
    for (const tamro::SaidText& row : tamro::saidTexts()) {
        for (const std::string_view text : {row.one, row.many}) {
            if (text.empty()) continue;
            const std::string shown = tamro::shownText(text);
            std::printf("finding\t%d\t%s\n", static_cast<int>(row.said), shown.c_str());
        }
    }
    return 0;
}
