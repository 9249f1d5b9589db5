#include "base/directory.h"

#ifdef _WIN32
#include "base/windows_api.h"
#else
#include <dirent.h>
#endif

namespace tamro {

namespace {

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::vector<std::string> directoryNames(const std::string& directory) {
    std::vector<std::string> names;
#ifdef _WIN32
    std::string pattern = directory;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\' && pattern.back() != ':') {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!isDotEntry(entry.cFileName)) names.emplace_back(entry.cFileName);
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
#else
    DIR* const stream = ::opendir(directory.empty() ? "." : directory.c_str());
    if (stream == nullptr) return names;
    while (const dirent* entry = ::readdir(stream)) {
        if (!isDotEntry(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
#endif
    return names;
}

}  // namespace tamro
