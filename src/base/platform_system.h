// The system's own implementation of every platform call: POSIX on POSIX,
// the Windows API on Windows. Only the seam (platform.cpp) calls these; the
// rest of the program calls the seam (platform_io.h, directory.h, os_error.h).
#pragma once

#include <string>
#include <vector>

#include "base/platform_io.h"

namespace tamro::platform::system {

FileHandle openInput(const char* name, Access access);
FileHandle createOutput(const char* name);
IoResult readBytes(FileHandle file, void* data, std::size_t size);
IoResult writeBytes(FileHandle file, const void* data, std::size_t size);
int closeFile(FileHandle file);
int fileKind(FileHandle file, FileKind& kind);
int fileId(FileHandle file, FileId& id);
int pathId(const char* name, FileId& id);
bool isFolder(const char* name);
bool writable(const char* name);
StandardOutput openStandardOutput();
void endOnInterrupt(int status);
std::vector<std::string> regularFileNames(const std::string& directory);
int lastFailureNumber();
int openFailureNumber(const std::string& path);

}  // namespace tamro::platform::system
