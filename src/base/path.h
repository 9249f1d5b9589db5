// Paths as this platform splits them: at '/' on POSIX; at '/', '\' and a
// drive's ':' on Windows. Bytes; no look at the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamro {

// The separators, defined by the platform's own implementation.
std::string_view pathSeparators();

// How long the folder part of `path` is, its last separator included; 0
// when it has none. The name part is what follows.
std::size_t folderPartLength(std::string_view path);

// `name` inside `folder` ("" is the current one): one separator between,
// none added after one typed; a folder typed with backslashes alone keeps
// them, as a Windows user has it.
std::string pathIn(std::string_view folder, std::string_view name);

}  // namespace tamro
