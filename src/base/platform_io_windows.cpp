// The system's own platform on Windows: the Windows API, with no C runtime
// file layer between.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "base/os_error.h"
#include "base/path.h"
#include "base/platform_io.h"

namespace tamro {

std::string_view pathSeparators() { return "/\\:"; }

namespace platform {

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

class WindowsPlatform final : public Platform {
public:
    FileHandle openInput(const char* name, Access access) override {
        // Shared like the runtime's own opens, so that an editor holding the level open does not block it.
        const DWORD wanted = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
        return fromHandle(::CreateFileA(name, wanted, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    FileHandle createOutput(const char* name) override {
        return fromHandle(::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    // The sizes handed over are a record or a buffer at most, far below a DWORD.
    IoResult readBytes(FileHandle file, void* data, std::size_t size) override {
        DWORD got = 0;
        if (!::ReadFile(toHandle(file), data, static_cast<DWORD>(size), &got, nullptr)) return -1;
        return got;
    }

    IoResult writeBytes(FileHandle file, const void* data, std::size_t size) override {
        DWORD written = 0;
        if (!::WriteFile(toHandle(file), data, static_cast<DWORD>(size), &written, nullptr)) return -1;
        return written;
    }

    int closeFile(FileHandle file) override { return ::CloseHandle(toHandle(file)) ? 0 : -1; }

    int fileKind(FileHandle file, FileKind& kind) override {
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

    int fileId(FileHandle file, FileId& id) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(toHandle(file), &info)) return -1;
        id.device = info.dwVolumeSerialNumber;
        id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        return 0;
    }

    int pathId(const char* name, FileId& id) override {
        // No access asked for: only the file's identity is read. Backup semantics
        // let a folder open too, so that every name can be looked at.
        const HANDLE handle = ::CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return -1;
        const int result = fileId(fromHandle(handle), id);
        ::CloseHandle(handle);
        return result;
    }

    bool isFolder(const char* name) override {
        const DWORD attributes = ::GetFileAttributesA(name);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    StandardOutput openStandardOutput() override {
        // No handle at all when the process was started with no console and no
        // redirection; writes then fail with the invalid-handle code.
        const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
        const bool present = handle != nullptr && handle != INVALID_HANDLE_VALUE;
        return StandardOutput{present ? reinterpret_cast<FileHandle>(handle) : NoFile, present};
    }

    void endOnInterrupt(int status) override {
        interruptStatus = status;
        ::SetConsoleCtrlHandler(onControl, TRUE);
    }

    void holdOwnConsole() override {
        // A console started from a Command Prompt lists that shell's process too.
        DWORD processes[2];
        if (::GetConsoleProcessList(processes, 2) != 1) return;
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        if (::GetConsoleMode(input, &mode) == 0 || ::GetConsoleMode(output, &mode) == 0) return;
        static constexpr char Prompt[] = "\r\nPress a key to close this window.";
        DWORD written = 0;
        ::WriteConsoleA(output, Prompt, sizeof Prompt - 1, &written, nullptr);
        ::FlushConsoleInputBuffer(input);
        for (;;) {
            INPUT_RECORD record;
            DWORD read = 0;
            if (::ReadConsoleInputA(input, &record, 1, &read) == 0 || read == 0) return;
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
        }
    }

    std::vector<std::string> regularFileNames(const std::string& folder) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        const HANDLE search = ::FindFirstFileA(pathIn(folder, "*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0) {
                names.emplace_back(entry.cFileName);
            }
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
        return names;
    }

    int lastFailureNumber() override { return windowsErrorNumber(::GetLastError()); }

    // The Windows API tells a missing folder (3) from a missing file (2) itself.
    int openFailureNumber(const std::string&) override { return lastFailureNumber(); }
};

}  // namespace

Platform& systemPlatform() {
    static WindowsPlatform system;
    return system;
}

}  // namespace platform

}  // namespace tamro
