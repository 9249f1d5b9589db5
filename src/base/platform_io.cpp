#include "base/platform_system.h"

#ifdef _WIN32
#include "base/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif

namespace tamro::platform::system {

#ifdef _WIN32

namespace {

HANDLE toHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle fromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? NoFile : reinterpret_cast<FileHandle>(handle);
}

int interruptStatus = 0;

BOOL WINAPI onControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ::ExitProcess(static_cast<UINT>(interruptStatus));
    return FALSE;
}

}  // namespace

FileHandle openInput(const char* name, Access access) {
    // Shared like the runtime's own opens, so that an editor holding the level open does not block it.
    const DWORD wanted = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    return fromHandle(::CreateFileA(name, wanted, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle createOutput(const char* name) {
    return fromHandle(::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The sizes handed over are a record or a buffer at most, far below a DWORD.
IoResult readBytes(FileHandle file, void* data, std::size_t size) {
    DWORD got = 0;
    if (!::ReadFile(toHandle(file), data, static_cast<DWORD>(size), &got, nullptr)) return -1;
    return got;
}

IoResult writeBytes(FileHandle file, const void* data, std::size_t size) {
    DWORD written = 0;
    if (!::WriteFile(toHandle(file), data, static_cast<DWORD>(size), &written, nullptr)) return -1;
    return written;
}

int closeFile(FileHandle file) { return ::CloseHandle(toHandle(file)) ? 0 : -1; }

int fileKind(FileHandle file, FileKind& kind) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD type = ::GetFileType(toHandle(file));
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != ERROR_SUCCESS) return -1;
    kind.regular = type == FILE_TYPE_DISK;
    kind.characterDevice = type == FILE_TYPE_CHAR;
    kind.size = 0;
    if (kind.regular) {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(toHandle(file), &size)) return -1;
        kind.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    return 0;
}

int fileId(FileHandle file, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(toHandle(file), &info)) return -1;
    id.device = info.dwVolumeSerialNumber;
    id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return 0;
}

int pathId(const char* name, FileId& id) {
    // No access asked for: only the file's identity is read. Backup semantics
    // let a directory open too, so that every name can be looked at.
    const HANDLE handle = ::CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int result = system::fileId(fromHandle(handle), id);
    ::CloseHandle(handle);
    return result;
}

bool isFolder(const char* name) {
    const DWORD attributes = ::GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool writable(const char* name) {
    const DWORD attributes = ::GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

StandardOutput openStandardOutput() {
    // No handle at all when the process was started with no console and no
    // redirection; writes then fail with the invalid-handle code.
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const bool present = handle != nullptr && handle != INVALID_HANDLE_VALUE;
    return StandardOutput{present ? reinterpret_cast<FileHandle>(handle) : NoFile, present};
}

void endOnInterrupt(int status) {
    interruptStatus = status;
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

#else

namespace {

int interruptStatus = 0;

extern "C" void onInterrupt(int) { ::_exit(interruptStatus); }

}  // namespace

FileHandle openInput(const char* name, Access access) {
    // O_NONBLOCK keeps a FIFO from stalling the open; the caller refuses it.
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    return ::open(name, mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

FileHandle createOutput(const char* name) {
    return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
}

IoResult readBytes(FileHandle file, void* data, std::size_t size) {
    ::ssize_t got;
    do {
        got = ::read(static_cast<int>(file), data, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

IoResult writeBytes(FileHandle file, const void* data, std::size_t size) {
    ::ssize_t written;
    do {
        written = ::write(static_cast<int>(file), data, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

int closeFile(FileHandle file) { return ::close(static_cast<int>(file)); }

int fileKind(FileHandle file, FileKind& kind) {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return -1;
    kind.regular = S_ISREG(info.st_mode);
    kind.characterDevice = S_ISCHR(info.st_mode);
    kind.size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

namespace {

FileId idOf(const struct stat& info) {
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

int fileId(FileHandle file, FileId& id) {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return -1;
    id = idOf(info);
    return 0;
}

int pathId(const char* name, FileId& id) {
    struct stat info {};
    if (::stat(name, &info) != 0) return -1;
    id = idOf(info);
    return 0;
}

bool isFolder(const char* name) {
    struct stat info {};
    return ::stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

// The effective ids decide, as they do for the open itself.
bool writable(const char* name) { return ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0; }

StandardOutput openStandardOutput() {
    if (!(::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF)) return StandardOutput{STDOUT_FILENO, true};
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0 && null != STDOUT_FILENO) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    return StandardOutput{STDOUT_FILENO, false};
}

void endOnInterrupt(int status) {
    interruptStatus = status;
    struct sigaction current {};
    if (::sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
        struct sigaction interrupt {};
        interrupt.sa_handler = onInterrupt;
        sigemptyset(&interrupt.sa_mask);
        ::sigaction(SIGINT, &interrupt, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

#endif

}  // namespace tamro::platform::system
