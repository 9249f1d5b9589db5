#include "base/own_console.h"

#ifdef _WIN32
#include "base/windows_api.h"
#endif

namespace tamro {

#ifdef _WIN32
void holdOwnConsole() {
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
#else
void holdOwnConsole() {}  // a terminal window stays when the program ends
#endif

}  // namespace tamro
