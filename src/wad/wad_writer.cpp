#include "wad/wad_writer.h"

#include "base/fatal.h"
#include "base/os_error.h"
#include "base/platform_io.h"
#include "level/loader.h"

namespace tamro {

void writeWadFile(const LevelData& level, const std::string& name, std::string_view bytes) {
    if (isLevelFile(level, name)) fatalError(errnum::AccessDenied, Site::WadCreate);
    const platform::FileHandle file = platform::createOutput(name.c_str());
    if (file == platform::NoFile) fatalError(openFailureNumber(name), Site::WadCreate);
    // Pieces of at most 64 KiB, each checked as it returns.
    constexpr std::size_t Piece = 65536;
    while (!bytes.empty()) {
        const std::size_t size = bytes.size() < Piece ? bytes.size() : Piece;
        const platform::IoResult written = platform::writeBytes(file, bytes.data(), size);
        if (written < 0) fatalError(lastFailureNumber(), Site::WadWrite);
        if (static_cast<std::size_t>(written) < size) fatalError(errnum::ShortWrite, Site::WadWrite);
        bytes.remove_prefix(size);
    }
    if (platform::closeFile(file) != 0) fatalError(lastFailureNumber(), Site::WadClose);
}

}  // namespace tamro
