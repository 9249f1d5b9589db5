#include "level/loader.h"

#include <cerrno>

#include "driver/fatal.h"
#include "driver/os_error.h"
#include "driver/platform_io.h"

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
    int fd;
    ~InputFile() {
        if (fd >= 0) platform::closeFile(fd);
    }
};

// Fills `table` with the records of one file, one read request per record
// straight into its slot. Returns the number of records read.
template <class Slot>
std::int32_t loadRecords(const std::string& name, std::vector<Slot>& table,
                         const FileSites& sites) {
    // Read and write access, as the level format has always asked for; never
    // created. The open cannot stall on a FIFO; such an input is refused just below.
    const int fd = platform::openInput(name.c_str());
    if (fd < 0) fatalError(openErrorNumber(errno, name), sites.open);
    InputFile guard{fd};

    platform::FileKind kind;
    if (platform::fileKind(fd, kind) != 0) fatalError(osErrorNumber(errno), sites.size);
    // A FIFO or a device has no size and may never end: refuse it as access denied.
    if (!kind.regular) fatalError(5, sites.notRegular);
    const std::uint64_t fileSize = kind.size;

    std::uint64_t position = 0;
    std::int32_t count = 0;
    do {
        Slot& slot = table.emplace_back();
        const platform::IoResult got = platform::readBytes(fd, slot.data(), slot.size());
        if (got < 0) fatalError(osErrorNumber(errno), sites.read);
        if (static_cast<std::size_t>(got) < slot.size()) fatalError(errnum::ShortRead, sites.shortRead);
        position += slot.size();
        ++count;
    } while (position < fileSize);

    guard.fd = -1;  // closed here, once, and the close checked
    if (platform::closeFile(fd) != 0) fatalError(osErrorNumber(errno), sites.close);
    return count;
}

}  // namespace

LevelData loadLevel(const std::string& baseName) {
    LevelData level;
    level.brushTable.reserve(BrushCapacity);
    level.entityTable.reserve(EntityCapacity);
    level.brushCount = loadRecords(baseName + ".k_b", level.brushTable, BrushSites);
    level.entityCount = loadRecords(baseName + ".k_e", level.entityTable, EntitySites);
    return level;
}

}  // namespace tamro
