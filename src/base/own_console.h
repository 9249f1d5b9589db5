// A console window of the program's own: Windows opens one for a console
// program started from Explorer (a level file dropped onto it), and closes
// it the moment the program ends, before its lines can be read.
#pragma once

namespace tamro {

// When the program is the only one attached to its console and both
// standard input and output are that console, asks for a key and waits for
// it; otherwise (started from a console, output redirected, or not Windows)
// returns at once.
void holdOwnConsole();

}  // namespace tamro
