#include "level/loader.h"

#include <algorithm>

#include "base/fatal.h"
#include "base/path.h"
#include "base/platform_io.h"
#include "base/text.h"

namespace tamro {

namespace {

struct FileSites {
    Site open, notRegular, size, read, shortRead, close;
};

constexpr FileSites BrushSites{Site::BrushOpen, Site::BrushNotRegular, Site::BrushSize,
                               Site::BrushRead, Site::BrushShortRead,  Site::BrushClose};
constexpr FileSites EntitySites{Site::EntityOpen, Site::EntityNotRegular, Site::EntitySize,
                                Site::EntityRead, Site::EntityShortRead,  Site::EntityClose};

bool sameApartFromCase(const std::string& a, const std::string& b) { return lowerAscii(a) == lowerAscii(b); }

// The directory part of `name` with its last separator ("" for none).
std::string directoryPart(const std::string& name) { return name.substr(0, folderPartLength(name)); }

// Whether two directory parts name one folder: typed alike, or leading to
// the same folder ("" is the current one).
bool sameFolder(const std::string& a, const std::string& b) {
    if (a == b) return true;
    platform::FileId idA, idB;
    return platform::current().pathId(a.empty() ? "." : a.c_str(), idA) == 0 &&
           platform::current().pathId(b.empty() ? "." : b.c_str(), idB) == 0 && idA == idB;
}

// Levels copied from old disks are often named in capitals (E1M1.K_B). For
// a name that is not found as typed: the one entry of its directory that
// differs from it in the case of a..z only, with the directory part as
// typed; "" when there is none, or more than one to choose from.
std::string otherCaseName(const std::string& name) {
    const std::vector<std::string> found = namesInOtherCase(name);
    return found.size() == 1 ? found[0] : std::string();
}

// Opens a level file, or raises the open's error at `site`; `name` becomes
// the name opened. Only "not found" looks further; any failure on the file
// found instead is its own.
platform::FileHandle openLevelFile(std::string& name, platform::Access access, Site site) {
    platform::FileHandle file = platform::current().openInput(name.c_str(), access);
    if (file != platform::NoFile) return file;
    const int number = platform::current().openFailureNumber(name);
    std::string other = number == errnum::FileNotFound ? otherCaseName(name) : std::string();
    if (other.empty()) fatalError(number, site);
    file = platform::current().openInput(other.c_str(), access);
    if (file == platform::NoFile) fatalError(platform::current().openFailureNumber(other), site);
    name = std::move(other);
    return file;
}

// Closes an input file that a fatal error leaves behind, so that a caller
// which catches the error and goes on (the tests do) keeps its descriptors.
struct InputFile {
    platform::FileHandle file;
    ~InputFile() {
        if (file != platform::NoFile) platform::current().closeFile(file);
    }
};

// Appends the records of one file to `table`, decoded, one read request per
// record. The file ends when the bytes read reach its size, so at least one
// record is read even from an empty file (which is then a short read).
template <class Record, std::size_t Size>
SourceFile loadRecords(std::string name, platform::Access access, std::vector<Record>& table,
                       Record (*decode)(const std::array<std::uint8_t, Size>&), const FileSites& sites) {
    // Never created. The open cannot stall on a FIFO; such an input is refused just below.
    const platform::FileHandle file = openLevelFile(name, access, sites.open);
    InputFile guard{file};

    platform::FileKind kind;
    if (platform::current().fileKind(file, kind) != 0) fatalError(platform::current().lastFailureNumber(), sites.size);
    SourceFile source{std::move(name), {}};
    if (platform::current().fileId(file, source.id) != 0)
        fatalError(platform::current().lastFailureNumber(), sites.size);
    // A FIFO or a device has no size and may never end: refuse it as access denied.
    if (!kind.regular) fatalError(errnum::AccessDenied, sites.notRegular);

    // Room for every record the size promises, taken once: growing the table
    // record by record copies it and touches fresh pages at each doubling.
    // Capped, so that a file far larger than its records ever are asks for
    // no more than a level could hold; the table grows past that if need be.
    constexpr std::uint64_t ReserveCap = std::uint64_t{1} << 16;
    const std::uint64_t promised = kind.size / Size + 1;
    table.reserve(table.size() + static_cast<std::size_t>(promised < ReserveCap ? promised : ReserveCap));
    std::array<std::uint8_t, Size> bytes;
    std::uint64_t position = 0;
    do {
        const platform::IoResult got = platform::current().readBytes(file, bytes.data(), bytes.size());
        if (got < 0) fatalError(platform::current().lastFailureNumber(), sites.read);
        if (static_cast<std::size_t>(got) < bytes.size()) fatalError(errnum::ShortRead, sites.shortRead);
        table.push_back(decode(bytes));
        position += bytes.size();
    } while (position < kind.size);

    guard.file = platform::NoFile;  // closed here, once, and the close checked
    if (platform::current().closeFile(file) != 0) fatalError(platform::current().lastFailureNumber(), sites.close);
    return source;
}

}  // namespace

std::vector<std::string> namesInOtherCase(const std::string& name) {
    const std::string directory = directoryPart(name);
    const std::string file = name.substr(directory.size());
    std::vector<std::string> found;
    for (const std::string& entry : platform::current().regularFileNames(directory)) {
        if (entry != file && sameApartFromCase(entry, file)) found.push_back(directory + entry);
    }
    return found;
}

bool levelFilePresent(const std::string& name) {
    const std::string directory = directoryPart(name);
    const std::vector<std::string> entries = platform::current().regularFileNames(directory);
    if (std::find(entries.begin(), entries.end(), name.substr(directory.size())) != entries.end()) return true;
    return namesInOtherCase(name).size() == 1;
}

void takeNamesOnDisk(LevelData& level) {
    for (SourceFile& source : level.sourceFiles) {
        const std::string directory = directoryPart(source.name);
        const std::vector<std::string> entries = platform::current().regularFileNames(directory);
        const std::string file = source.name.substr(directory.size());
        if (std::find(entries.begin(), entries.end(), file) != entries.end()) continue;
        const std::vector<std::string> others = namesInOtherCase(source.name);
        if (others.size() == 1) source.name = others[0];
    }
}

LevelData loadLevel(const std::string& baseName, platform::Access access) {
    LevelData level;
    level.brushTable.reserve(BrushCapacity);
    level.entityTable.reserve(EntityCapacity);
    level.sourceFiles.push_back(loadRecords(baseName + ".k_b", access, level.brushTable, decodeBrush, BrushSites));
    level.sourceFiles.push_back(loadRecords(baseName + ".k_e", access, level.entityTable, decodeEntity, EntitySites));
    return level;
}

bool sharesLookup(const std::string& levelFile, const std::string& name) {
    const std::string directory = directoryPart(name);
    const std::string levelDirectory = directoryPart(levelFile);
    return sameApartFromCase(levelFile.substr(levelDirectory.size()), name.substr(directory.size())) &&
           sameFolder(levelDirectory, directory);
}

}  // namespace tamro
