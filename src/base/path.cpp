/*
 * Splits and joins paths as plain bytes, with the separators taken from the platform.
 */
#include "base/path.h"

namespace tamro {

std::size_t folderPartLength(std::string_view path) {
    const std::size_t last = path.find_last_of(pathSeparators());
    return last == std::string_view::npos ? 0 : last + 1;
}

std::string pathIn(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A folder part as long as the folder means it already ends in a separator: "maps/" and "a"
    // give "maps/a".
    if (!folder.empty() && folderPartLength(folder) != folder.size()) {
        const bool backslashes = pathSeparators().find('\\') != std::string_view::npos &&
                                 folder.find('\\') != std::string_view::npos &&
                                 folder.find('/') == std::string_view::npos;
        path += backslashes ? '\\' : '/';
    }
    path += name;
    return path;
}

}  // namespace tamro
