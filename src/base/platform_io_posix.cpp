// The system's own platform on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/fatal.h"
#include "base/os_error.h"
#include "base/path.h"
#include "base/platform_io.h"

namespace tamro {

std::string_view pathSeparators() { return "/"; }

namespace platform {

namespace {

// Must hold the status before the handler is installed, since the handler can only read it from
// here.
int interruptStatus = 0;

// `_exit` may be called from a signal handler, `exit` may not: no destructors run and no stream
// buffers are flushed.
extern "C" void onInterrupt(int) { ::_exit(interruptStatus); }

FileId idOf(const struct stat& info) {
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The folder a path names its file in; "" for a bare name.
std::string parentFolder(const std::string& path) {
    const std::size_t length = folderPartLength(path);
    if (length == 0) return std::string();
    // The part's length counts its final separator, so maps/a.map gives "maps". For /a the
    // separator is the whole folder and is kept, as "" would mean a bare name.
    return length == 1 ? std::string("/") : path.substr(0, length - 1);
}

// The name a chain of symbolic links ends at: a creation through a link
// whose target is missing makes the target, so the target's folder is the
// one that decides between a missing file and a missing folder.
std::string linkEnd(std::string path) {
    // The bound ends a ring of links; the name reached by then is returned.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        // One byte more than the link's stated length: a result that fills the buffer shows the
        // link has grown since `lstat`, and the name is left unresolved rather than cut short.
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ::ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder, not the current one: maps/a
        // pointing to ../b leads to maps/../b.
        if (target.front() != '/') target = pathIn(parentFolder(path), target);
        path = std::move(target);
    }
    return path;
}

class PosixPlatform final : public Platform {
public:
    FileHandle openInput(const char* name, Access access) override {
        // O_NONBLOCK keeps a FIFO from stalling the open; the caller refuses it.
        const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
        // A failed open gives -1, which is `NoFile`, and leaves errno for `openFailureNumber`.
        return ::open(name, mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }

    FileHandle createOutput(const char* name) override {
        return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    }

    IoResult readBytes(FileHandle file, void* data, std::size_t size) override {
        ::ssize_t got;
        do {
            got = ::read(static_cast<int>(file), data, size);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    IoResult writeBytes(FileHandle file, const void* data, std::size_t size) override {
        ::ssize_t written;
        do {
            written = ::write(static_cast<int>(file), data, size);
        } while (written < 0 && errno == EINTR);
        // A short count goes back as it is; `writeWholeFile` turns it into `ShortWrite`.
        return written;
    }

    // Not repeated on EINTR: the descriptor may be released already, and a second close could hit
    // a file opened since.
    int closeFile(FileHandle file) override { return ::close(static_cast<int>(file)); }

    int fileKind(FileHandle file, FileKind& kind) override {
        struct stat info {};
        if (::fstat(static_cast<int>(file), &info) != 0) return -1;
        kind.regular = S_ISREG(info.st_mode);
        kind.characterDevice = S_ISCHR(info.st_mode);
        kind.size = static_cast<std::uint64_t>(info.st_size);
        return 0;
    }

    int fileId(FileHandle file, FileId& id) override {
        struct stat info {};
        if (::fstat(static_cast<int>(file), &info) != 0) return -1;
        id = idOf(info);
        return 0;
    }

    int pathId(const char* name, FileId& id) override {
        struct stat info {};
        if (::stat(name, &info) != 0) return -1;
        id = idOf(info);
        return 0;
    }

    bool isFolder(const char* name) override {
        struct stat info {};
        return ::stat(name, &info) == 0 && S_ISDIR(info.st_mode);
    }

    // The effective ids decide, as they do for the open itself.

    StandardOutput openStandardOutput() override {
        // Only EBADF means that descriptor 1 is not open.
        if (!(::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF)) return StandardOutput{STDOUT_FILENO, true};
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // `open` takes the lowest free descriptor. With 0 in use it gets 1 and nothing is left to
        // do; with 0 free too it gets 0, which is copied to 1 and closed again.
        if (null >= 0 && null != STDOUT_FILENO) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        // The handle is 1 even here, where a write could succeed into the null device, so callers
        // must go by `present`.
        return StandardOutput{STDOUT_FILENO, false};
    }

    void endOnInterrupt(int status) override {
        interruptStatus = status;
        struct sigaction current {};
        // A null new action only reads the current one.
        if (::sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            struct sigaction interrupt {};
            interrupt.sa_handler = onInterrupt;
            sigemptyset(&interrupt.sa_mask);
            ::sigaction(SIGINT, &interrupt, nullptr);
        }
        // A write to a broken pipe then returns -1 with EPIPE.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void holdOwnConsole() override {}  // a terminal window stays when the program ends

    std::vector<std::string> regularFileNames(const std::string& folder) override {
        std::vector<std::string> names;
        // `opendir` fails on an empty name, so the current folder is spelled out.
        DIR* const stream = ::opendir(folder.empty() ? "." : folder.c_str());
        if (stream == nullptr) return names;
        while (const dirent* entry = ::readdir(stream)) {
            if (isRegular(folder, *entry)) names.emplace_back(entry->d_name);
        }
        ::closedir(stream);
        return names;
    }

    int lastFailureNumber() override { return osErrorNumber(errno); }

    int openFailureNumber(const std::string& path) override {
        // Saved first, because the `lstat` and `stat` calls below can overwrite errno.
        const int errnoValue = errno;
        if (errnoValue != ENOENT) return osErrorNumber(errnoValue);
        // For a link a.map to gone/b.map the folder looked at is gone: if it is missing, the
        // answer is `PathNotFound`, although a.map itself is a bare name.
        const std::string parent = parentFolder(linkEnd(path));
        if (parent.empty()) return errnum::FileNotFound;
        return isFolder(parent.c_str()) ? errnum::FileNotFound : errnum::PathNotFound;
    }

private:
    // File systems that leave the entry's type unknown, and links, need a look at the file itself.
    static bool isRegular(const std::string& folder, const dirent& entry) {
        // The entry's own type spares a `stat` per file. A link whose target is missing fails the
        // `stat` below and is not listed.
        if (entry.d_type == DT_REG) return true;
        if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
        struct stat info {};
        return ::stat(pathIn(folder, entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
};

}  // namespace

Platform& systemPlatform() {
    static PosixPlatform system;
    return system;
}

}  // namespace platform

}  // namespace tamro
