// One run of a command of this system, from start to exit status: Ctrl-C,
// the console, the argument rules, the command's own sequence, and the report
// of a fatal error. tamro's own sequence is `convertLevel`.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tamro {

// A command's sequence, given the arguments after the program name (the
// first is a base name without "."); returns the exit status, or ends with a
// fatal error.
using CommandBody = int (*)(const std::vector<std::string>& args);

// Ctrl-C ends the process with 255; a missing or empty name, or one holding
// a ".", is refused with one line and status 0; a fatal error gives its line
// and its number as status.
int runCommand(int argc, char** argv, CommandBody body);

// What every command of this system runs inside: Ctrl-C ends the process
// with 255, standard output is checked, and a fatal error (or a level too
// large for memory, 203) gives its line and its number as status.
int runGuarded(const std::function<int()>& body);

// Load, report, write the map; 0 when the map is written.
int convertLevel(const std::vector<std::string>& args);

// Each program's whole run, as its main and an in-process test start it.
int tamroMain(int argc, char** argv);
int checkMain(int argc, char** argv);
int wadMain(int argc, char** argv);
int viewMain(int argc, char** argv);

}  // namespace tamro
