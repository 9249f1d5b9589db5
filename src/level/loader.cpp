#include "level/loader.h"

#include "base/fatal.h"
#include "base/os_error.h"
#include "base/platform_io.h"

namespace tamro {

namespace {

struct FileSites {
    Site open, notRegular, size, read, shortRead, close;
};

constexpr FileSites BrushSites{Site::BrushOpen, Site::BrushNotRegular, Site::BrushSize,
                               Site::BrushRead, Site::BrushShortRead, Site::BrushClose};
constexpr FileSites EntitySites{Site::EntityOpen, Site::EntityNotRegular, Site::EntitySize,
                                Site::EntityRead, Site::EntityShortRead, Site::EntityClose};

// Closes an input file that a fatal error leaves behind, so that a caller
// which catches the error and goes on (the tests do) keeps its descriptors.
struct InputFile {
    platform::FileHandle file;
    ~InputFile() {
        if (file != platform::NoFile) platform::closeFile(file);
    }
};

// Appends the records of one file to `table`, decoded, one read request per
// record. The file ends when the bytes read reach its size, so at least one
// record is read even from an empty file (which is then a short read).
template <class Record, std::size_t Size>
void loadRecords(const std::string& name, std::vector<Record>& table,
                 Record (*decode)(const std::array<std::uint8_t, Size>&), const FileSites& sites) {
    // Read and write access, as the level format has always asked for; never
    // created. The open cannot stall on a FIFO; such an input is refused just below.
    const platform::FileHandle file = platform::openInput(name.c_str());
    if (file == platform::NoFile) fatalError(openFailureNumber(name), sites.open);
    InputFile guard{file};

    platform::FileKind kind;
    if (platform::fileKind(file, kind) != 0) fatalError(lastFailureNumber(), sites.size);
    // A FIFO or a device has no size and may never end: refuse it as access denied.
    if (!kind.regular) fatalError(errnum::AccessDenied, sites.notRegular);

    std::array<std::uint8_t, Size> bytes;
    std::uint64_t position = 0;
    do {
        const platform::IoResult got = platform::readBytes(file, bytes.data(), bytes.size());
        if (got < 0) fatalError(lastFailureNumber(), sites.read);
        if (static_cast<std::size_t>(got) < bytes.size()) fatalError(errnum::ShortRead, sites.shortRead);
        table.push_back(decode(bytes));
        position += bytes.size();
    } while (position < kind.size);

    guard.file = platform::NoFile;  // closed here, once, and the close checked
    if (platform::closeFile(file) != 0) fatalError(lastFailureNumber(), sites.close);
}

}  // namespace

LevelData loadLevel(const std::string& baseName) {
    LevelData level;
    level.brushTable.reserve(BrushCapacity);
    level.entityTable.reserve(EntityCapacity);
    loadRecords(baseName + ".k_b", level.brushTable, decodeBrush, BrushSites);
    loadRecords(baseName + ".k_e", level.entityTable, decodeEntity, EntitySites);
    return level;
}

}  // namespace tamro
