/*
 * Reads a source whole through the platform layer and notes the id of the opened file, so that a
 * name given later is compared with it by id and not by spelling.
 */
#include "wad/source_file.h"

namespace tamro {

SourceRead readSourceFile(const std::string& name, std::vector<platform::FileId>& read) {
    using namespace platform;
    Platform& system = current();
    const FileHandle file = system.openInput(name.c_str(), Access::ReadOnly);
    if (file == NoFile) return {{}, "cannot be opened"};
    SourceRead result;
    FileKind kind;
    FileId id;
    if (system.fileKind(file, kind) != 0 || !kind.regular) {
        result.problem = "is not a file";
    } else if (kind.size > MaxSourceBytes) {
        result.problem = "is larger than 512 MiB";
    } else {
        // Noted before the bytes are read, so that a file whose read then fails is on the list as
        // well; an id that cannot be had does not stop the read.
        if (system.fileId(file, id) == 0) read.push_back(id);
        // An empty file skips the loop and gives an empty string, which is a success and not a
        // problem.
        std::string bytes(static_cast<std::size_t>(kind.size), '\0');
        std::size_t have = 0;
        while (have < bytes.size()) {
            const IoResult got = system.readBytes(file, bytes.data() + have, bytes.size() - have);
            if (got <= 0) break;
            have += static_cast<std::size_t>(got);
        }
        if (have == bytes.size()) {
            result.bytes = std::move(bytes);
        } else {
            result.problem = "cannot be read";
        }
    }
    system.closeFile(file);
    return result;
}

bool isReadSource(const std::vector<platform::FileId>& read, const std::string& name) {
    platform::FileId id;
    if (platform::current().pathId(name.c_str(), id) != 0) return false;
    for (const platform::FileId& each : read) {
        if (each == id) return true;
    }
    return false;
}

}  // namespace tamro
