// The platform's file and console calls, in one place and behind one seam:
// each call below goes to the current Platform, which is the system's own
// (POSIX calls on POSIX, the Windows API on Windows: no C runtime file layer
// there, so no text mode can double a CR LF and no 0x1A byte ends a read),
// or a test's double that keeps files in memory and fails where it is told.
// Every failed call leaves its reason for `lastFailureNumber` (os_error.h).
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
// (a read-only level ends its run with 5); the companions, which write nothing, for
// reading only, so that a read-only level (from a CD or an archive) opens.
enum class Access { ReadWrite, ReadOnly };

// An existing file, never created. On POSIX a FIFO cannot stall the open;
// the caller refuses what is not a regular file.
FileHandle openInput(const char* name, Access access = Access::ReadWrite);

// Created, or truncated when it exists; write access only.
FileHandle createOutput(const char* name);

// One request each; an interrupted request is repeated, nothing else.
IoResult readBytes(FileHandle file, void* data, std::size_t size);
IoResult writeBytes(FileHandle file, const void* data, std::size_t size);

// 0, or -1 when the close failed.
int closeFile(FileHandle file);

struct FileKind {
    bool regular = false;
    bool characterDevice = false;  // a terminal, a console, /dev/null, NUL
    std::uint64_t size = 0;
};

// 0 with `kind` filled in, or -1.
int fileKind(FileHandle file, FileKind& kind);

// Which file a name or a handle leads to, whatever the name: device and
// inode on POSIX, volume serial and file index on Windows. Two names with
// equal ids are one file (a hard link, a symbolic link, other letter case).
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// 0 with `id` filled in, or -1.
int fileId(FileHandle file, FileId& id);

// 0 with `id` of the file that `name` leads to (links followed), or -1 when
// there is none or it cannot be looked at.
int pathId(const char* name, FileId& id);

// Whether `name` is a folder (links followed).
bool isFolder(const char* name);

// Whether the file `name` could be opened for writing by this process: false
// for a file with the read-only attribute or without write permission.
bool writable(const char* name);

// Standard output, checked once at start-up. When the process was started
// without one, `present` is false and every console write is to fail; on
// POSIX descriptor 1 is then taken by the null device, so that no level or
// map file can land on it.
struct StandardOutput {
    FileHandle handle = NoFile;
    bool present = false;
};
StandardOutput openStandardOutput();

// Ctrl-C ends the process at once with `status` and no message. A POSIX
// process started with SIGINT ignored (a background job) keeps it ignored;
// a write to a pipe whose reader has gone fails instead of ending the process.
void endOnInterrupt(int status);

// Every platform call, as one interface: what a test double implements.
// The members mean what the free functions above and regularFileNames
// (directory.h), lastFailureNumber and openFailureNumber (os_error.h) say.
class Platform {
public:
    virtual ~Platform() = default;
    virtual FileHandle openInput(const char* name, Access access) = 0;
    virtual FileHandle createOutput(const char* name) = 0;
    virtual IoResult readBytes(FileHandle file, void* data, std::size_t size) = 0;
    virtual IoResult writeBytes(FileHandle file, const void* data, std::size_t size) = 0;
    virtual int closeFile(FileHandle file) = 0;
    virtual int fileKind(FileHandle file, FileKind& kind) = 0;
    virtual int fileId(FileHandle file, FileId& id) = 0;
    virtual int pathId(const char* name, FileId& id) = 0;
    virtual bool isFolder(const char* name) = 0;
    virtual bool writable(const char* name) = 0;
    virtual StandardOutput openStandardOutput() = 0;
    virtual void endOnInterrupt(int status) = 0;
    virtual std::vector<std::string> regularFileNames(const std::string& directory) = 0;
    virtual int lastFailureNumber() = 0;
    virtual int openFailureNumber(const std::string& path) = 0;
};

// The platform every call goes to: the system's, unless a double is in use.
Platform& current();

// While it lives, every platform call goes to `double`; then to what was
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

}  // namespace tamro::platform
