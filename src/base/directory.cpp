/*
 * Lists a directory's regular files with the system's own calls, FindFirstFileA on Windows and
 * readdir elsewhere. The whole list is built and the search or stream closed before it is
 * returned, so the caller holds no system resource.
 */
#include "base/directory.h"
#include "base/platform_system.h"

#ifdef _WIN32
#include "base/windows_api.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tamro {

#ifndef _WIN32
namespace {

// File systems that leave the entry's type unknown, and links, need a look at the file itself.
bool isRegular(const std::string& directory, const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    const std::string path =
        directory.empty() || directory.back() == '/' ? directory + entry.d_name : directory + '/' + entry.d_name;
    struct stat info {};
    // stat follows a link, so a link to a folder is left out, and so is one whose target is gone,
    // as stat then fails.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace
#endif

namespace platform::system {

std::vector<std::string> regularFileNames(const std::string& directory) {
    std::vector<std::string> names;
#ifdef _WIN32
    std::string pattern = directory;
    // "maps" becomes "maps\*", while "C:" becomes "C:*", since a backslash there would mean the
    // drive's root instead of its current folder.
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\' && pattern.back() != ':') {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0) {
            names.emplace_back(entry.cFileName);
        }
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
#else
    DIR* const stream = ::opendir(directory.empty() ? "." : directory.c_str());
    if (stream == nullptr) return names;
    while (const dirent* entry = ::readdir(stream)) {
        if (isRegular(directory, *entry)) names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
#endif
    return names;
}

}  // namespace platform::system

}  // namespace tamro
