// End-to-end runs of the built tamro binary: each case runs in a fresh
// directory and checks the stdout bytes, the exit status and which files
// exist afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;

const std::string NoNameLine = "specify file (without extension) to process\r\n";
const std::string DotInNameLine = "specify file (WITHOUT EXTENSION) to process\r\n";


// The fatal-error line for `number`, checked in full: three digits, the
// location as four hex digits, a colon and four more, a full stop, CR LF.
void expectFatalLine(const std::string& line, int number) {
    static const std::regex form(R"(Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, form)) << '"' << printable(line) << '"';
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    EXPECT_EQ(match[1].str(), digits);
}

// Every entry below `root`, by path relative to it, with its kind and size:
// two equal snapshots mean no file was created, removed or resized.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& root) {
    Snapshot entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = entry.symlink_status();
        std::string kind = "other";
        if (fs::is_regular_file(status)) {
            kind = "file " + std::to_string(fs::file_size(entry.path()));
        } else if (fs::is_directory(status)) {
            kind = "dir";
        } else if (fs::is_fifo(status)) {
            kind = "fifo";
        }
        entries[fs::relative(entry.path(), root).string()] = kind;
    }
    return entries;
}

std::vector<BrushRecord> brushes(int count, std::uint16_t owner = 0) {
    std::vector<BrushRecord> records;
    for (int i = 0; i < count; ++i) {
        const auto step = static_cast<std::int16_t>(i % 200 * 32);
        records.push_back(BrushRecord{.centerX = step, .centerY = -64, .centerZ = 16,
                                      .halfExtentX = 16, .halfExtentY = 8, .halfExtentZ = 4,
                                      .ownerEntity = owner, .texture = texture("wall1")});
    }
    return records;
}

std::vector<EntityRecord> entities(int count) {
    std::vector<EntityRecord> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(entity({i == 0 ? R"("classname" "worldspawn")" : R"("classname" "light")"}));
    }
    return records;
}

// A level of `nb` brushes and `ne` entities at `base`, parents created.
void makeLevel(const fs::path& base, int nb, int ne) {
    fs::create_directories(base.parent_path());
    writeLevel(base, brushes(nb), entities(ne));
}

void makeFifo(const fs::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
}

// ---------------------------------------------------------------------------
// Refused arguments: one line, status 0, nothing read, nothing created.

TEST(CliRefusal, PrintsOneLineAndTouchesNoFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const std::string& line;
    };
    const Case cases[] = {
        {"no argument", {}, NoNameLine},
        // An empty name would read ".k_b": refused like a missing one instead.
        {"empty first argument", {""}, NoNameLine},
        {"empty first argument and an output name", {"", "out"}, NoNameLine},
        {"extension", {"e1m1.k_b"}, DotInNameLine},
        {"extension and an output name", {"e1m1.k_b", "out"}, DotInNameLine},
        {"extension and an output name with a dot", {"e1m1.k_b", "out.map"}, DotInNameLine},
        {"extension and four arguments", {"e1m1.k_b", "new", "old", "spare"}, DotInNameLine},
        {"trailing dot", {"e1m1."}, DotInNameLine},
        {"a lone dot", {"."}, DotInNameLine},
        {"dot only in ./", {"./e1m1"}, DotInNameLine},
        {"dot only in ../", {"../maps/e1m1"}, DotInNameLine},
        {"dot only in a middle directory", {"maps.old/e1m1", "out"}, DotInNameLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path work = root / "work";
        // Every level a run that went on would find, so that a missed
        // refusal shows up as a report and a new map file.
        makeLevel(work / "e1m1", 1, 1);
        makeLevel(work / "", 1, 1);  // ".k_b" and ".k_e", read for an empty name
        makeLevel(work / "e1m1.k_b", 1, 1);
        makeLevel(work / "e1m1.", 1, 1);
        makeLevel(root / "maps" / "e1m1", 1, 1);
        makeLevel(work / "maps.old" / "e1m1", 1, 1);
        const Snapshot before = snapshot(root.path());

        const RunResult result = runTamro(work, c.args);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(printable(result.out), printable(c.line));
        EXPECT_EQ(snapshot(root.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Input files that cannot be loaded: the fatal-error line only, its number as
// the status, and no map file.

enum class Kind { Missing, Bytes, Fifo, Directory };

struct Input {
    Kind kind;
    std::string bytes;
};

Input missing() { return {Kind::Missing, {}}; }
Input fifo() { return {Kind::Fifo, {}}; }
Input directory() { return {Kind::Directory, {}}; }
Input bytes(std::string content) { return {Kind::Bytes, std::move(content)}; }

void place(const fs::path& path, const Input& input) {
    switch (input.kind) {
    case Kind::Missing: break;
    case Kind::Bytes: writeFile(path, input.bytes); break;
    case Kind::Fifo: makeFifo(path); break;
    case Kind::Directory: fs::create_directory(path); break;
    }
}

TEST(CliLoadFailure, EndsWithTheFatalLineOnly) {
    const std::string goodBrushes = brushFileBytes(brushes(2));
    const std::string goodEntities = entityFileBytes(entities(2));
    struct Case {
        const char* name;
        Input brush;
        Input entity;
        int number;
    };
    // A FIFO entity file would be refused with 5 if it were opened, so a
    // brush failure with a FIFO beside it shows the entity file was not opened.
    const Case cases[] = {
        {"both files missing", missing(), missing(), 2},
        {"brush file missing", missing(), bytes(goodEntities), 2},
        {"brush file missing, entity file a FIFO", missing(), fifo(), 2},
        {"entity file missing", bytes(goodBrushes), missing(), 2},
        {"empty brush file", bytes(""), bytes(goodEntities), 100},
        {"empty brush file, entity file missing", bytes(""), missing(), 100},
        {"empty brush file, entity file a FIFO", bytes(""), fifo(), 100},
        {"empty entity file", bytes(goodBrushes), bytes(""), 100},
        {"brush file of 120 bytes", bytes(goodBrushes + std::string(20, 'x')),
         bytes(goodEntities), 100},
        {"brush file of 120 bytes, entity file missing",
         bytes(goodBrushes + std::string(20, 'x')), missing(), 100},
        {"brush file of 120 bytes, entity file a FIFO",
         bytes(goodBrushes + std::string(20, 'x')), fifo(), 100},
        {"entity file of 313 + 100 bytes", bytes(goodBrushes),
         bytes(goodEntities.substr(0, 313) + std::string(100, 'y')), 100},
        {"brush file of 1 byte", bytes("\x01"), bytes(goodEntities), 100},
        {"brush file of 49 bytes", bytes(goodBrushes.substr(0, 49)), bytes(goodEntities), 100},
        {"entity file of 312 bytes", bytes(goodBrushes), bytes(goodEntities.substr(0, 312)), 100},
        {"brush file is a directory", directory(), bytes(goodEntities), 5},
        {"entity file is a directory", bytes(goodBrushes), directory(), 5},
        {"brush file is a FIFO", fifo(), bytes(goodEntities), 5},
        {"entity file is a FIFO", bytes(goodBrushes), fifo(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        place(dir / "e1m1.k_b", c.brush);
        place(dir / "e1m1.k_e", c.entity);
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {"e1m1"});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.number);
        expectFatalLine(result.out, c.number);
        EXPECT_FALSE(fs::exists(dir / "e1m1.map"));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// Each place that detects a failure has its own fixed location: the same
// failure gives the same line every time, another place another location.
TEST(CliLoadFailure, LocationNamesThePlace) {
    struct Case {
        const char* name;
        Input brush;
        Input entity;
    };
    const Case cases[] = {
        {"brush file missing", missing(), missing()},
        {"entity file missing", bytes(brushFileBytes(brushes(1))), missing()},
        {"brush file cut short", bytes("\x01"), missing()},
        {"entity file cut short", bytes(brushFileBytes(brushes(1))), bytes("\x01")},
    };
    std::map<std::string, std::string> placeOf;  // location -> case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        place(dir / "e1m1.k_b", c.brush);
        place(dir / "e1m1.k_e", c.entity);
        const RunResult first = runTamro(dir.path(), {"e1m1"});
        const RunResult again = runTamro(dir.path(), {"e1m1"});
        EXPECT_EQ(first.out, again.out);
        ASSERT_GE(first.out.size(), 12u);
        const std::string location = first.out.substr(first.out.size() - 12, 9);
        const auto [at, fresh] = placeOf.emplace(location, c.name);
        EXPECT_TRUE(fresh) << location << " also names: " << at->second;
    }
}

TEST(CliLoadFailure, PathThatCannotBeReachedIsError3) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"missing directory", {"nodir/e1m1"}},
        {"missing directory with an output name", {"nodir/e1m1", "out"}},
        {"missing directory two levels deep", {"nodir/deeper/e1m1"}},
        {"missing directory below an existing one", {"maps/nodir/e1m1"}},
        {"a file used as a directory", {"file/e1m1"}},
        {"an absolute path to a missing directory", {"/nonexistent-tamro-dir/e1m1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeLevel(dir / "e1m1", 1, 1);
        makeLevel(dir / "maps" / "e1m1", 1, 1);
        writeFile(dir / "file", brushFileBytes(brushes(1)));
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), c.args);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 3);
        expectFatalLine(result.out, 3);
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// Each file is open on its own: with room for one descriptor beyond the three
// standard ones, both input files load and the map file is written, which
// fails with error 4 if any file is still open when the next one opens. (The
// dynamic loader needs that one descriptor too, so a limit of three cannot
// even start the program.)
TEST(CliLoadFailure, OneFreeDescriptorIsEnough) {
    // Descriptors this test process inherited (ctest leaves some open) must
    // not reach the child and use up its one free descriptor.
    std::vector<int> inherited;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        if (fd > STDERR_FILENO) inherited.push_back(fd);
    }
    for (const int fd : inherited) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
    TempDir dir;
    makeLevel(dir / "e1m1", 2, 1);

    RunOptions options;
    options.fileLimit = 4;
    const RunResult result = runTamro(dir.path(), {"e1m1"}, options);

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 2, 1, "E1M1.MAP")));
    EXPECT_TRUE(fs::is_regular_file(dir / "e1m1.map"));
}

// ---------------------------------------------------------------------------
// Every prefix of a valid file: a whole positive number of records loads,
// every other length is a short read.

struct Truncation {
    const char* name;
    const char* extension;
    int records;     // records in the full file
    int recordSize;  // bytes per record
};

void PrintTo(const Truncation& t, std::ostream* os) { *os << t.name; }

class CliTruncation : public ::testing::TestWithParam<Truncation> {};

TEST_P(CliTruncation, EveryCutLength) {
    const Truncation& t = GetParam();
    const bool brushSide = std::string(t.extension) == ".k_b";
    const std::string full = brushSide ? brushFileBytes(brushes(t.records))
                                       : entityFileBytes(entities(t.records));
    ASSERT_EQ(full.size(), static_cast<std::size_t>(t.records * t.recordSize));
    TempDir dir;
    // The other file of the level holds one whole record.
    if (brushSide) {
        writeFile(dir / "e1m1.k_e", entityFileBytes(entities(1)));
    } else {
        writeFile(dir / "e1m1.k_b", brushFileBytes(brushes(1)));
    }
    const fs::path cut = dir / (std::string("e1m1") + t.extension);
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        writeFile(cut, std::string_view(full).substr(0, length));

        const RunResult result = runTamro(dir.path(), {"e1m1"});

        EXPECT_EQ(result.signal, 0);
        const bool whole = length > 0 && length % static_cast<std::size_t>(t.recordSize) == 0;
        if (whole) {
            const int count = static_cast<int>(length) / t.recordSize;
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(printable(result.out),
                      printable(reportText("E1M1", brushSide ? count : 1, brushSide ? 1 : count,
                                           "E1M1.MAP")));
            EXPECT_TRUE(fs::exists(dir / "e1m1.map"));
        } else {
            EXPECT_EQ(result.status, 100);
            expectFatalLine(result.out, 100);
            EXPECT_FALSE(fs::exists(dir / "e1m1.map"));
        }
        fs::remove(dir / "e1m1.map");
        if (::testing::Test::HasFailure()) break;  // one failing length tells enough
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CliTruncation,
                         ::testing::Values(Truncation{"BrushFile", ".k_b", 3, 50},
                                           Truncation{"EntityFile", ".k_e", 2, 313}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Access: the input files are opened for reading and writing, so a read-only
// file is refused. Run unprivileged, since root would be let in regardless.

// True when this user is let into files whatever their mode (not root, yet
// privileged), so that no refusal can be shown.
bool modesAreIgnored() {
    if (::geteuid() == 0) return false;  // the child drops to an unprivileged user
    TempDir dir;
    writeFile(dir / "probe", "x");
    fs::permissions(dir / "probe", fs::perms::owner_read);
    const int fd = ::open((dir / "probe").c_str(), O_RDWR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TEST(CliAccess, InputWithoutWriteAccessIsError5) {
    if (modesAreIgnored()) GTEST_SKIP() << "this user may write read-only files";
    struct Case {
        const char* name;
        fs::perms brush;
        std::optional<fs::perms> entity;  // nullopt: no entity file
        int status;
    };
    using P = fs::perms;
    const P readWrite = P::owner_read | P::owner_write | P::group_read | P::group_write |
                        P::others_read | P::others_write;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P writeOnly = P::owner_write | P::group_write | P::others_write;
    const Case cases[] = {
        {"both files readable and writable", readWrite, readWrite, 0},
        {"read-only brush file", readOnly, readWrite, 5},
        {"read-only entity file", readWrite, readOnly, 5},
        {"write-only brush file", writeOnly, readWrite, 5},
        {"brush file without any access", P::none, readWrite, 5},
        {"read-only brush file, entity file missing", readOnly, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "e1m1.k_b", brushFileBytes(brushes(1)));
        fs::permissions(dir / "e1m1.k_b", c.brush);
        if (c.entity) {
            writeFile(dir / "e1m1.k_e", entityFileBytes(entities(1)));
            fs::permissions(dir / "e1m1.k_e", *c.entity);
        }
        const Snapshot before = snapshot(dir.path());

        RunOptions options;
        options.dropPrivileges = true;
        const RunResult result = runTamro(dir.path(), {"e1m1"}, options);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 1, 1, "E1M1.MAP")));
            EXPECT_TRUE(fs::exists(dir / "e1m1.map"));
        } else {
            expectFatalLine(result.out, c.status);
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
}

TEST(CliAccess, UnsearchableDirectoryIsError5) {
    if (modesAreIgnored()) GTEST_SKIP() << "this user may enter any directory";
    TempDir dir;
    makeLevel(dir / "locked" / "e1m1", 1, 1);
    fs::permissions(dir / "locked", fs::perms::owner_all);  // root only
    if (::geteuid() != 0) fs::permissions(dir / "locked", fs::perms::none);

    RunOptions options;
    options.dropPrivileges = true;
    const RunResult result = runTamro(dir.path(), {"locked/e1m1"}, options);
    fs::permissions(dir / "locked", fs::perms::owner_all);  // so the cleanup can enter

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 5);
    expectFatalLine(result.out, 5);
    EXPECT_FALSE(fs::exists(dir / "locked" / "e1m1.map"));
}

// ---------------------------------------------------------------------------
// A console that cannot be written: a numbered status, no crash, no map file,
// and the input files untouched (a closed descriptor 1 must not be reused
// for a level file, which would then receive the report or the error line).

// The bytes of every regular file below `root`, by relative path.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
        }
    }
    return files;
}

TEST(CliConsole, FailedConsoleWriteEndsTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool closeStdout;  // else stdout is /dev/full
        int status;
    };
    const Case cases[] = {
        {"report to a full device", {"e1m1"}, false, 101},
        {"refusal line to a full device", {}, false, 101},
        {"dot refusal to a full device", {"e1m1.k_b"}, false, 101},
        {"load error line to a full device keeps the load error", {"nolevel"}, false, 2},
        {"short read to a full device keeps the load error", {"short"}, false, 100},
        {"report to a closed stdout", {"e1m1"}, true, 6},
        {"refusal line to a closed stdout", {}, true, 6},
        {"load error line to a closed stdout keeps the load error", {"nolevel"}, true, 2},
        {"short read with a closed stdout keeps the load error", {"short"}, true, 100},
        {"short entity file with a closed stdout", {"late"}, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeLevel(dir / "e1m1", 2, 1);
        writeFile(dir / "short.k_b", brushFileBytes(brushes(2)).substr(0, 75));
        writeFile(dir / "short.k_e", entityFileBytes(entities(1)));
        writeFile(dir / "late.k_b", brushFileBytes(brushes(1)));
        writeFile(dir / "late.k_e", entityFileBytes(entities(2)).substr(0, 400));
        const Snapshot before = snapshot(dir.path());
        const auto bytesBefore = contents(dir.path());

        RunOptions options;
        if (c.closeStdout) {
            options.closeStdout = true;
        } else {
            options.stdoutPath = "/dev/full";
        }
        const RunResult result = runTamro(dir.path(), c.args, options);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_TRUE(contents(dir.path()) == bytesBefore) << "an input file was written";
    }
}

// ---------------------------------------------------------------------------
// Successful runs: the report bytes, the map file named as the arguments say,
// and no other file created.

TEST(CliReport, ExampleReportBytes) {
    TempDir dir;
    makeLevel(dir / "e1m1", 37, 5);
    const RunResult result = runTamro(dir.path(), {"e1m1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(printable(result.out), printable("TAMRO - Brannockhille\r\n"
                                               "---------------------\r\n"
                                               "E1M1.K_B: 37 brushes read.\r\n"
                                               "E1M1.K_E: 5 entities read.\r\n"
                                               "Writing: E1M1.MAP\r\n"));
    EXPECT_TRUE(fs::is_regular_file(dir / "e1m1.map"));
}

TEST(CliReport, NamesFromTheArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string levelBase;  // where the level files lie, from the working directory
        std::string mapFile;    // the file the run must create, from the working directory
        std::string reportBase;
        std::string reportOutput;
        int brushes;
        int entities;
    };
    const Case cases[] = {
        {"base name only", {"e1m1"}, "e1m1", "e1m1.map", "E1M1", "E1M1.MAP", 3, 2},
        {"output name without a dot", {"e1m1", "out"}, "e1m1", "out.map", "E1M1", "OUT.MAP", 1, 1},
        {"output name with a dot", {"e1m1", "out.txt"}, "e1m1", "out.txt", "E1M1", "OUT.TXT", 2, 1},
        {"extra arguments ignored", {"e1m1", "new", "old", "spare"}, "e1m1", "new.map", "E1M1",
         "NEW.MAP", 1, 3},
        {"directories in both names", {"Maps/E1m1", "../out"}, "Maps/E1m1", "../out",
         "MAPS/E1M1", "../OUT", 4, 2},
        {"output name whose only dot is ./", {"e1m1", "./out"}, "e1m1", "out", "E1M1", "./OUT", 1,
         1},
        {"output name with a dot in its directory", {"e1m1", "sub.d/out"}, "e1m1", "sub.d/out",
         "E1M1", "SUB.D/OUT", 1, 1},
        {"output name keeps its case", {"e1m1", "Out"}, "e1m1", "Out.map", "E1M1", "OUT.MAP", 1, 1},
        {"upper-case base name, lower-case extensions", {"HALL"}, "HALL", "HALL.map", "HALL",
         "HALL.MAP", 1, 1},
        {"digits and punctuation unchanged", {"a-b_c9[z]+"}, "a-b_c9[z]+", "a-b_c9[z]+.map",
         "A-B_C9[Z]+", "A-B_C9[Z]+.MAP", 1, 1},
        {"bytes 0x80 to 0xFF unchanged in the base name", {"\xE9t\xC3\xA9\x80\xFFz"},
         "\xE9t\xC3\xA9\x80\xFFz", "\xE9t\xC3\xA9\x80\xFFz.map", "\xE9T\xC3\xA9\x80\xFFZ",
         "\xE9T\xC3\xA9\x80\xFFZ.MAP", 1, 1},
        {"bytes 0x80 to 0xFF unchanged in the output name", {"e1m1", "\xFFout\xE0"}, "e1m1",
         "\xFFout\xE0.map", "E1M1", "\xFFOUT\xE0.MAP", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path work = root / "work";
        makeLevel(work / c.levelBase, c.brushes, c.entities);
        fs::create_directories((work / c.mapFile).parent_path());
        Snapshot expected = snapshot(root.path());
        const fs::path mapPath = (work / c.mapFile).lexically_normal();
        expected[fs::relative(mapPath, root.path()).string()] = "";

        const RunResult result = runTamro(work, c.args);

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(printable(result.out),
                  printable(reportText(c.reportBase, c.brushes, c.entities, c.reportOutput)));
        EXPECT_TRUE(fs::is_regular_file(mapPath)) << mapPath;
        // Only the map file is new; its size is the map writer's business.
        Snapshot after = snapshot(root.path());
        if (after.count(fs::relative(mapPath, root.path()).string()) != 0) {
            after[fs::relative(mapPath, root.path()).string()] = "";
        }
        EXPECT_EQ(after, expected);
    }
}

TEST(CliReport, CountsUpToAndBeyondTheTableCapacity) {
    struct Case {
        const char* name;
        int brushes;
        int entities;
        std::uint16_t owner;    // 0xFFFF: no brush belongs to a loaded entity
        std::string brushText;  // the brush count as reported
    };
    const Case cases[] = {
        {"one of each", 1, 1, 0, "1"},
        {"full tables", 651, 101, 0, "651"},
        {"beyond the tables", 700, 150, 0, "700"},
        {"65536 brushes show the low 16 bits", 65536, 1, 0xFFFF, "0"},
        {"65537 brushes show the low 16 bits", 65537, 1, 0xFFFF, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeLevel(dir / "e1m1", brushes(c.brushes, c.owner), entities(c.entities));

        const RunResult result = runTamro(dir.path(), {"e1m1"});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 0);
        const std::string expected = "TAMRO - Brannockhille\r\n---------------------\r\n"
                                     "E1M1.K_B: " + c.brushText + " brushes read.\r\n"
                                     "E1M1.K_E: " + std::to_string(c.entities) +
                                     " entities read.\r\nWriting: E1M1.MAP\r\n";
        EXPECT_EQ(printable(result.out), printable(expected));
        EXPECT_TRUE(fs::is_regular_file(dir / "e1m1.map"));
    }
}

// Report lines are cut at 255 bytes; the names themselves are used whole.
TEST(CliReport, LongNamesCutTheReportLinesAt255) {
    TempDir dir;
    const std::string base(250, 'q');
    makeLevel(dir / base, 1, 1);

    const RunResult result = runTamro(dir.path(), {base});

    EXPECT_EQ(result.status, 0);
    const std::string upper(250, 'Q');
    const std::string expected = "TAMRO - Brannockhille\r\n---------------------\r\n" +
                                 (upper + ".K_B: 1 brushes read.").substr(0, 255) + "\r\n" +
                                 (upper + ".K_E: 1 entities read.").substr(0, 255) + "\r\n" +
                                 ("Writing: " + upper + ".MAP").substr(0, 255) + "\r\n";
    EXPECT_EQ(printable(result.out), printable(expected));
    EXPECT_TRUE(fs::is_regular_file(dir / (base + ".map")));
}

TEST(CliReport, ExistingMapFileIsReplaced) {
    TempDir dir;
    makeLevel(dir / "e1m1", 1, 1);
    const std::string old(20000, 'x');
    writeFile(dir / "e1m1.map", old);

    const RunResult result = runTamro(dir.path(), {"e1m1"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 1, 1, "E1M1.MAP")));
    const std::string map = readFile(dir / "e1m1.map");
    EXPECT_LT(map.size(), old.size());
    EXPECT_EQ(map.find('x'), std::string::npos);
    ASSERT_GE(map.size(), 2u);
    EXPECT_EQ(map.substr(map.size() - 2), "\r\n");
}

// A map file that cannot be created fails after the whole report.
TEST(CliReport, MapFileInAMissingDirectoryIsError3AfterTheReport) {
    struct Case {
        const char* name;
        std::string output;
        std::string reportOutput;
    };
    const Case cases[] = {
        {"missing directory", "nodir/out", "NODIR/OUT.MAP"},
        {"missing directory, name with a dot", "nodir/out.map", "NODIR/OUT.MAP"},
        {"a file used as a directory", "file/out", "FILE/OUT.MAP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeLevel(dir / "e1m1", 1, 1);
        writeFile(dir / "file", "not a directory");
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {"e1m1", c.output});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 3);
        const std::string report = reportText("E1M1", 1, 1, c.reportOutput);
        ASSERT_EQ(printable(result.out.substr(0, report.size())), printable(report));
        expectFatalLine(result.out.substr(report.size()), 3);
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Keyboard interrupt: the run is held in the creation of its map file, a FIFO
// with no reader yet, while the report is already out; then SIGINT arrives.

struct Process {
    pid_t pid = -1;
    char state = 0;     // 'Z' once it has ended and not yet been reaped
    std::string wchan;  // where the kernel holds it: wait_for_partner in a FIFO open
    bool waitsForReader() const {
        return state != 'Z' && wchan.find("wait_for_partner") != std::string::npos;
    }
};

// The child of this process that runs the program, once it has been exec'd.
std::optional<Process> runningChild() {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        try {
            stat = readFile(entry.path() / "stat");
        } catch (const std::exception&) {
            continue;  // gone meanwhile
        }
        // "pid (comm) state ppid ..."
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (stat.substr(open + 1, close - open - 1) != "tamro") continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent != ::getpid()) continue;
        Process child;
        child.pid = std::stoi(name);
        child.state = state;
        try {
            child.wchan = readFile(entry.path() / "wchan");
        } catch (const std::exception&) {
        }
        return child;
    }
    return std::nullopt;
}

// Drains the FIFO to its end: lets a writer blocked in its open go on.
std::string drain(const fs::path& fifoPath) {
    std::string bytes;
    const int fd = ::open(fifoPath.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (;;) {
        const ::ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

TEST(CliInterrupt, EndsTheRunWith255AndNoMessage) {
    struct Case {
        const char* name;
        bool ignoreInterrupt;  // started with SIGINT ignored, as a background job
        int status;
    };
    const Case cases[] = {
        {"interrupt", false, 255},
        {"interrupt ignored by the parent stays ignored", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeLevel(dir / "e1m1", 1, 1);
        const fs::path fifoPath = dir / "out.pipe";
        makeFifo(fifoPath);

        bool held = false;  // the child was seen waiting in the FIFO's open
        std::string map;
        std::thread interrupter([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < deadline) {
                const std::optional<Process> child = runningChild();
                if (child && child->waitsForReader()) {
                    held = true;
                    ::kill(child->pid, SIGINT);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // A child that ignored the interrupt still waits: read its map
            // so it can finish. Anything else must not be left blocked.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::optional<Process> after = runningChild();
            if (after && after->waitsForReader()) {
                map = drain(fifoPath);
            } else if (!held) {
                const int release = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK);
                if (release >= 0) ::close(release);
            }
        });
        const RunResult result = runTamro(dir.path(), {"e1m1", "out.pipe"}, {
            .ignoreInterrupt = c.ignoreInterrupt,
        });
        interrupter.join();

        ASSERT_TRUE(held) << "the run was never seen waiting for its map file";
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 1, 1, "OUT.PIPE")));
        if (c.status == 0) {
            EXPECT_EQ(map.substr(0, 3), "{\r\n");
        }
    }
}

}  // namespace
}  // namespace tamro::test
