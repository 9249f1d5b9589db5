// Every platform call of the program, as one interface: the file and console
// calls, the listing of a folder, and the reason a failed call leaves. The
// system's own implementation is POSIX's (platform_io_posix.cpp) or the
// Windows API's (platform_io_windows.cpp: no C runtime file layer there, so
// no text mode can double a CR LF and no 0x1A byte ends a read), chosen by
// the build; a test puts in its double, which keeps files in memory and
// fails where it is told. Callers ask `platform::current()`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamro::platform {

// A POSIX descriptor, or a Windows handle, as an integer; NoFile when a call failed.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFile = -1;

// Bytes moved, or -1 when the call failed.
using IoResult = std::int64_t;

// What an input is opened for: the converter asks for read and write access
// (a read-only level ends its run with 5); the companions, which write
// nothing, for reading only, so that a read-only level (from a CD or an
// archive) opens.
enum class Access { ReadWrite, ReadOnly };

struct FileKind {
    bool regular = false;
    bool characterDevice = false;  // a terminal, a console, /dev/null, NUL
    std::uint64_t size = 0;
};

// Which file a name or a handle leads to, whatever the name: device and
// inode on POSIX, volume serial and file index on Windows. Two names with
// equal ids are one file (a hard link, a symbolic link, other letter case).
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// Standard output, checked once at start-up. When the process was started
// without one, `present` is false and every console write is to fail; on
// POSIX descriptor 1 is then taken by the null device, so that no level or
// map file can land on it.
struct StandardOutput {
    FileHandle handle = NoFile;
    bool present = false;
};

class Platform {
public:
    virtual ~Platform() = default;

    // An existing file, never created. On POSIX a FIFO cannot stall the
    // open; the caller refuses what is not a regular file.
    virtual FileHandle openInput(const char* name, Access access) = 0;
    // Created, or truncated when it exists; write access only.
    virtual FileHandle createOutput(const char* name) = 0;
    // One request each; an interrupted request is repeated, nothing else.
    virtual IoResult readBytes(FileHandle file, void* data, std::size_t size) = 0;
    virtual IoResult writeBytes(FileHandle file, const void* data, std::size_t size) = 0;
    // 0, or -1 when the close failed.
    virtual int closeFile(FileHandle file) = 0;
    // 0 with `kind` filled in, or -1.
    virtual int fileKind(FileHandle file, FileKind& kind) = 0;
    // 0 with `id` filled in, or -1.
    virtual int fileId(FileHandle file, FileId& id) = 0;
    // 0 with `id` of the file that `name` leads to (links followed), or -1
    // when there is none or it cannot be looked at.
    virtual int pathId(const char* name, FileId& id) = 0;
    // Whether `name` is a folder (links followed).
    virtual bool isFolder(const char* name) = 0;
    virtual StandardOutput openStandardOutput() = 0;
    // Ctrl-C ends the process at once with `status` and no message. A POSIX
    // process started with SIGINT ignored (a background job) keeps it
    // ignored; a write to a pipe whose reader has gone fails instead of
    // ending the process.
    virtual void endOnInterrupt(int status) = 0;
    // A console window of the program's own (Windows opens one for a console
    // program started from Explorer, a level file dropped onto it, and closes
    // it the moment the program ends): when the program is the only one
    // attached to it and both standard input and output are that console,
    // asks for a key and waits for it; otherwise returns at once.
    virtual void holdOwnConsole() = 0;
    // The names of the regular files in `folder` ("" is the current one),
    // links to regular files included, in the order the system gives them;
    // a folder or a device named like a level file is no candidate for it. A
    // folder that cannot be read lists nothing: the caller then keeps the
    // error it already has.
    virtual std::vector<std::string> regularFileNames(const std::string& folder) = 0;
    // The number (os_error.h) for the call that has just failed.
    virtual int lastFailureNumber() = 0;
    // The same for a failed open or creation of `path`. POSIX says ENOENT
    // both for a missing file and for a missing folder on the path; the
    // second is 3, told apart by one look at the folder.
    virtual int openFailureNumber(const std::string& path) = 0;
};

// The platform every call goes to: the system's, unless a double is in use.
Platform& current();

// While it lives, every platform call goes to `stand`; then to what was
// current before. For tests; never nested across threads.
class UsePlatform {
public:
    explicit UsePlatform(Platform& stand);
    ~UsePlatform();
    UsePlatform(const UsePlatform&) = delete;
    UsePlatform& operator=(const UsePlatform&) = delete;

private:
    Platform* previous_;
};

// The system's own, defined by the one implementation the build chose.
Platform& systemPlatform();

}  // namespace tamro::platform
