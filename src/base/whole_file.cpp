#include "base/whole_file.h"

#include "base/platform_io.h"

namespace tamro {

void writeWholeFile(const std::string& name, std::string_view bytes, const WholeFileSites& sites) {
    const platform::FileHandle file = platform::current().createOutput(name.c_str());
    if (file == platform::NoFile) fatalError(platform::current().openFailureNumber(name), sites.create);
    // A failed write leaves the file closed, so that a run that goes on after
    // the error (a folder of drawings) keeps its descriptors.
    struct Guard {
        platform::FileHandle file;
        ~Guard() {
            if (file != platform::NoFile) platform::current().closeFile(file);
        }
    } guard{file};
    // Pieces of at most 64 KiB, each checked as it returns.
    constexpr std::size_t Piece = 65536;
    while (!bytes.empty()) {
        const std::size_t size = bytes.size() < Piece ? bytes.size() : Piece;
        const platform::IoResult written = platform::current().writeBytes(file, bytes.data(), size);
        if (written < 0) fatalError(platform::current().lastFailureNumber(), sites.write);
        if (static_cast<std::size_t>(written) < size) fatalError(errnum::ShortWrite, sites.write);
        bytes.remove_prefix(size);
    }
    guard.file = platform::NoFile;  // closed here, once, and the close checked
    if (platform::current().closeFile(file) != 0) fatalError(platform::current().lastFailureNumber(), sites.close);
}

std::string readWholeFile(const std::string& name, const ReadSites& sites) {
    const platform::FileHandle file = platform::current().openInput(name.c_str(), platform::Access::ReadOnly);
    if (file == platform::NoFile) fatalError(platform::current().openFailureNumber(name), sites.open);
    struct Guard {
        platform::FileHandle file;
        ~Guard() {
            if (file != platform::NoFile) platform::current().closeFile(file);
        }
    } guard{file};
    std::string bytes;
    char piece[16384];
    while (true) {
        const platform::IoResult got = platform::current().readBytes(file, piece, sizeof piece);
        if (got < 0) fatalError(platform::current().lastFailureNumber(), sites.read);
        if (got == 0) break;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
    guard.file = platform::NoFile;
    if (platform::current().closeFile(file) != 0) fatalError(platform::current().lastFailureNumber(), sites.close);
    return bytes;
}

}  // namespace tamro
