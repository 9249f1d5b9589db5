// The child runner on Windows: CreateProcess with standard output on a pipe
// (or none), a reader thread, and the deadline kept by waiting on the process.
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace tamro::test {

namespace fs = std::filesystem;

unsigned unprivilegedUid() { return 0; }  // no such user: a Windows user is bound by the read-only attribute

namespace {

// One argument as the C runtime splits a command line again: quoted when it
// holds a blank or a quote or is empty, each quote escaped, and each run of
// backslashes doubled where a quote follows it.
std::string quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t slashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, '\\');
    return out + '"';
}

HANDLE asHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The pipe read to its end on a thread of its own (the compilers' win32
// thread model has no std::thread).
struct PipeReader {
    HANDLE pipe;
    std::string bytes;
};

DWORD WINAPI readToEnd(void* arg) {
    auto* reader = static_cast<PipeReader*>(arg);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(reader->pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) reader->bytes.append(buffer, got);
    return 0;
}

}  // namespace

RunningProgram::RunningProgram(const fs::path& dir, const std::vector<std::string>& argv, const RunOptions& options)
    : timeoutSeconds_(options.timeoutSeconds) {
    if (options.console == Console::DevFull || options.fileLimit >= 0 || options.fileSizeLimit >= 0 ||
        options.addressLimit >= 0 || options.ignoreInterrupt) {
        throw std::logic_error("a run option that Windows has no counterpart for");
    }
    std::string commandLine;
    for (const std::string& arg : argv) commandLine += (commandLine.empty() ? "" : " ") + quoted(arg);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (options.console != Console::Closed) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        if (options.console == Console::ReaderGone) {
            CloseHandle(readEnd);
            readEnd = nullptr;
        }
    }
    HANDLE input =
        CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = writeEnd;  // null: started without standard output
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::string folder = dir.string();
    // Under Wine, a child that dies inside Wine's own start-up, before any of
    // its code runs, fails CreateProcess with ERROR_INTERNAL_ERROR. The usual
    // reason, the program break on Wine's shared user data page, is gone with
    // Wine's preloader (scripts/windows-wine); a rarer one remains, about one
    // suite run in a hundred on a loaded machine, its reason not yet known.
    // The program under test never ran then, so its start is made again.
    BOOL started = FALSE;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0) Sleep(250U * static_cast<DWORD>(attempt));
        started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                 &start, &process);
        startError = started ? 0 : GetLastError();
        if (started || startError != ERROR_INTERNAL_ERROR) break;
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (writeEnd != nullptr) CloseHandle(writeEnd);
    if (!started) {
        if (readEnd != nullptr) CloseHandle(readEnd);
        throw std::runtime_error("CreateProcess failed for " + commandLine + " (Windows error " +
                                 std::to_string(startError) + ")");
    }
    CloseHandle(process.hThread);
    process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    pid_ = static_cast<pid_t>(process.dwProcessId);
    out_ = reinterpret_cast<std::intptr_t>(readEnd);
}

RunningProgram::~RunningProgram() {
    if (process_ != 0) {
        TerminateProcess(asHandle(process_), 1);
        WaitForSingleObject(asHandle(process_), INFINITE);
        CloseHandle(asHandle(process_));
    }
    if (out_ != 0) CloseHandle(asHandle(out_));
}

RunResult RunningProgram::finish() {
    RunResult result;
    PipeReader reader{asHandle(out_), {}};
    HANDLE thread = out_ != 0 ? CreateThread(nullptr, 0, readToEnd, &reader, 0, nullptr) : nullptr;
    const HANDLE process = asHandle(process_);
    if (WaitForSingleObject(process, timeoutSeconds_ * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
        result.timedOut = true;
    }
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        result.out = std::move(reader.bytes);
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    if (!result.timedOut) result.status = static_cast<int>(code);
    CloseHandle(process);
    process_ = 0;
    if (out_ != 0) {
        CloseHandle(asHandle(out_));
        out_ = 0;
    }
    return result;
}

TempDir::TempDir() {
    static std::atomic<unsigned> made{0};
    for (;;) {
        const fs::path candidate = fs::temp_directory_path() / ("tamro-test-" + std::to_string(GetCurrentProcessId()) +
                                                                "-" + std::to_string(made++));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace tamro::test
