// Faults, run for real through the binary: access refused to an unprivileged
// user, a console that cannot be written, descriptor and memory limits, map
// files that cannot be created, a disk that fills up, a read-only file
// system, Ctrl-C in the middle of a large map. Each run checks the exit
// status, the stdout bytes and what is left on disk, and is bounded in time.
// Cases that mount file systems need root (CI runs as root).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/report.h"
#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

BrushRecord box(std::int16_t x, std::uint16_t owner) {
    return BrushRecord{.centerX = x,
                       .centerY = -64,
                       .centerZ = 16,
                       .halfExtentX = 16,
                       .halfExtentY = 8,
                       .halfExtentZ = 4,
                       .ownerEntity = owner,
                       .texture = texture("wall1")};
}

const EntityRecord World = entity({R"("classname" "worldspawn")"});

// `count` unturned brushes spread over two entities.
void writeBoxes(const fs::path& base, int count) {
    std::vector<BrushRecord> brushes;
    for (int i = 0; i < count; ++i) {
        brushes.push_back(box(static_cast<std::int16_t>(i % 1000 * 16), static_cast<std::uint16_t>(i % 2)));
    }
    writeLevel(base, brushes, {World, entity({R"("classname" "func_wall")"})});
}

// The complete map of the level at `base`, from a run that nothing disturbs.
std::string fullMap(const fs::path& base) {
    TempDir clean;
    const RunResult result = runTamro(base.parent_path(), {base.filename().string(), (clean / "full.map").string()});
    EXPECT_EQ(result.status, 0) << printable(result.out);
    return readFile(clean / "full.map");
}

bool isRoot() { return ::geteuid() == 0; }

// ---------------------------------------------------------------------------
// Access: the input files are opened for reading and writing, so a read-only
// file is refused. Run unprivileged, since root would be let in regardless.

// True when this user is let into files whatever their mode (not root, yet
// privileged), so that no refusal can be shown.
bool modesAreIgnored() {
    if (isRoot()) return false;  // the child drops to an unprivileged user
    TempDir dir;
    writeFile(dir / "probe", "x");
    fs::permissions(dir / "probe", fs::perms::owner_read);
    const int fd = ::open((dir / "probe").c_str(), O_RDWR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TEST(FaultAccess, InputWithoutWriteAccessIsError5) {
    if (modesAreIgnored()) GTEST_SKIP() << "this user may write read-only files";
    using P = fs::perms;
    const P readWrite =
        P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read | P::others_write;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P writeOnly = P::owner_write | P::group_write | P::others_write;
    struct Case {
        const char* name;
        P brush;
        std::optional<P> entity;  // nullopt: no entity file
        int status;
        const char* location;
    };
    const Case cases[] = {
        {"both files readable and writable", readWrite, readWrite, 0, ""},
        {"read-only brush file", readOnly, readWrite, 5, "0001:0010"},
        {"read-only entity file", readWrite, readOnly, 5, "0001:0110"},
        {"write-only brush file", writeOnly, readWrite, 5, "0001:0010"},
        {"brush file without any access", P::none, readWrite, 5, "0001:0010"},
        {"read-only brush file, entity file missing", readOnly, std::nullopt, 5, "0001:0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeLevel(dir / "e1m1", {box(0, 0)}, {World});
        fs::permissions(dir / "e1m1.k_b", c.brush);
        if (c.entity) {
            fs::permissions(dir / "e1m1.k_e", *c.entity);
        } else {
            fs::remove(dir / "e1m1.k_e");
        }
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {"e1m1"}, {.dropPrivileges = true});

        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(printable(result.out), printable(reportText("E1M1", 1, 1, "E1M1.MAP")));
            EXPECT_TRUE(fs::is_regular_file(dir / "e1m1.map"));
        } else {
            EXPECT_EQ(printable(result.out), printable(fatalLine(c.status, c.location)));
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
}

TEST(FaultAccess, UnsearchableDirectoryIsError5) {
    if (modesAreIgnored()) GTEST_SKIP() << "this user may enter any directory";
    TempDir dir;
    fs::create_directory(dir / "locked");
    writeLevel(dir / "locked" / "e1m1", {box(0, 0)}, {World});
    // Root's own, so the unprivileged child may not enter; a user who is
    // not root locks itself out.
    fs::permissions(dir / "locked", isRoot() ? fs::perms::owner_all : fs::perms::none);

    const RunResult result = runTamro(dir.path(), {"locked/e1m1"}, {.dropPrivileges = true});
    fs::permissions(dir / "locked", fs::perms::owner_all);  // so the cleanup can enter

    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(printable(result.out), printable(fatalLine(5, "0001:0010")));
    EXPECT_FALSE(fs::exists(dir / "locked" / "e1m1.map"));
}

// ---------------------------------------------------------------------------
// A console that cannot be written: a numbered status rather than a death by
// SIGPIPE, no map file, and the input files untouched (a closed descriptor 1
// must not be reused for a level file, which would then receive the report).

// The bytes of every regular file directly in `dir`, by name.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
    }
    return files;
}

TEST(FaultConsole, FailedConsoleWriteEndsTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Console console;
        int status;
    };
    const Case cases[] = {
        {"report to a full device", {"e1m1"}, Console::DevFull, 101},
        {"refusal line to a full device", {}, Console::DevFull, 101},
        {"dot refusal to a full device", {"e1m1.k_b"}, Console::DevFull, 101},
        {"load error to a full device keeps the load error", {"nolevel"}, Console::DevFull, 2},
        {"short read to a full device keeps the load error", {"short"}, Console::DevFull, 100},
        {"report to a pipe whose reader has gone", {"e1m1"}, Console::ReaderGone, 101},
        {"refusal line to a pipe whose reader has gone", {}, Console::ReaderGone, 101},
        {"report to a closed stdout", {"e1m1"}, Console::Closed, 6},
        {"refusal line to a closed stdout", {}, Console::Closed, 6},
        {"load error with a closed stdout keeps the load error", {"nolevel"}, Console::Closed, 2},
        {"short read with a closed stdout keeps the load error", {"short"}, Console::Closed, 100},
        {"short entity file with a closed stdout", {"late"}, Console::Closed, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBoxes(dir / "e1m1", 2);
        writeFile(dir / "short.k_b", brushFileBytes({box(0, 0), box(1, 0)}).substr(0, 75));
        writeFile(dir / "short.k_e", entityFileBytes({World}));
        writeFile(dir / "late.k_b", brushFileBytes({box(0, 0)}));
        writeFile(dir / "late.k_e", entityFileBytes({World, World}).substr(0, 400));
        const Snapshot before = snapshot(dir.path());
        const auto bytesBefore = contents(dir.path());

        const RunResult result = runTamro(dir.path(), c.args, {.console = c.console, .timeoutSeconds = 20});

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0) << "ended by a signal instead of an error number";
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_TRUE(contents(dir.path()) == bytesBefore) << "an input file was written";
    }
}

// ---------------------------------------------------------------------------
// Descriptors: the files are never open at the same time, so the three
// console descriptors plus one serve the whole run; with none free the brush
// file cannot be opened (4) and nothing is created. With stdout closed,
// /dev/null takes descriptor 1, so a limit of three leaves none free.
// Whether a binary can start with no descriptor free depends on how it is
// linked: the static one can; the loader of a dynamic one, and the sanitizer
// runtime, need one more, so there those rows cannot be shown and say so.

TEST(FaultDescriptors, OneFreeDescriptorServesEveryFileInTurn) {
    TempDir dir;
    writeBoxes(dir / "lvl", 3);
    const std::string full = fullMap(dir / "lvl");
    struct Case {
        const char* name;
        Console console;
        long limit;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"one free descriptor", Console::Pipe, 4, 0, reportText("LVL", 3, 2, "LVL.MAP")},
        {"none free", Console::Pipe, 3, 4, fatalLine(4, "0001:0010")},
        {"none free, stdout closed", Console::Closed, 3, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOptions options{.console = c.console, .fileLimit = c.limit, .timeoutSeconds = 5};
        // The refusal needs no file: it shows whether the binary starts at all.
        const RunResult start = runTamro(dir.path(), {}, options);
        if (start.status != (c.console == Console::Closed ? 6 : 0)) {
            std::printf("  (%s: not run, this binary cannot start under the limit)\n", c.name);
            continue;
        }
        fs::remove(dir / "lvl.map");
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {"lvl"}, options);

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(printable(result.out), printable(c.out));
        if (c.status == 0) {
            EXPECT_TRUE(readFile(dir / "lvl.map") == full) << "not the whole map";
        } else {
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
}

// A level larger than the memory the process may have: 203, before the
// report, nothing created. The brush file is sparse, so it costs no disk.
TEST(FaultMemory, LevelLargerThanMemoryIsError203) {
    constexpr long Limit = 256L << 20;
    TempDir dir;
    if (runTamro(dir.path(), {}, {.addressLimit = Limit}).status != 0) {
        GTEST_SKIP() << "the binary cannot start in " << Limit << " bytes of address space"
                     << " (the sanitizers reserve far more)";
    }
    writeFile(dir / "lvl.k_b", brushFileBytes({box(0, 0)}));
    fs::resize_file(dir / "lvl.k_b", 50L * 8'000'000);  // 400 MB of zero brushes
    writeFile(dir / "lvl.k_e", entityFileBytes({World}));
    const Snapshot before = snapshot(dir.path());

    const RunResult result = runTamro(dir.path(), {"lvl"}, {.addressLimit = Limit});

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 203);
    EXPECT_EQ(printable(result.out), printable(fatalLine(203, "0000:0080")));
    EXPECT_EQ(snapshot(dir.path()), before);
}

// ---------------------------------------------------------------------------
// The map file: one that cannot be created or written, full disks, read-only
// file systems. The report is out before the map is created.

TEST(FaultOutput, MapThatCannotBeCreatedOrWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        std::string output;
        std::string shown;  // report line 5
        int number;
        const char* location;
        bool unprivileged = false;  // run as an ordinary user, whom modes bind
    };
    const auto readOnlyMap = [](const fs::path& d) {
        writeFile(d / "locked.map", "old map\r\n");
        fs::permissions(d / "locked.map", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    const Case cases[] = {
        {"missing directory", [](const fs::path&) {}, "nodir/out", "NODIR/OUT.MAP", 3, "0003:0010"},
        {"a file used as a directory", [](const fs::path& d) { writeFile(d / "file", "x"); }, "file/out.map",
         "FILE/OUT.MAP", 3, "0003:0010"},
        {"map name a symlink to itself", [](const fs::path& d) { fs::create_symlink("loop.map", d / "loop.map"); },
         "loop.map", "LOOP.MAP", 3, "0003:0010"},
        {"map name a directory", [](const fs::path& d) { fs::create_directory(d / "out.map"); }, "out.map", "OUT.MAP",
         5, "0003:0010"},
        {"a character device that takes no line", [](const fs::path&) {}, "/dev/./full", "/DEV/./FULL", 101,
         "0003:0020"},
        {"an existing read-only map", readOnlyMap, "locked.map", "LOCKED.MAP", 5, "0003:0010", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBoxes(dir / "lvl", 3);
        c.make(dir.path());
        const Snapshot before = snapshot(dir.path());

        if (c.unprivileged && modesAreIgnored()) continue;  // this user may write read-only files
        if (c.unprivileged) {
            // The level opens for writing too: the ordinary user must be let into it.
            for (const char* name : {"lvl.k_b", "lvl.k_e"}) fs::permissions(dir / name, fs::perms::all);
        }
        const RunResult result =
            runTamro(dir.path(), {"lvl", c.output}, {.dropPrivileges = c.unprivileged, .timeoutSeconds = 20});

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.number);
        EXPECT_EQ(printable(result.out), printable(reportText("LVL", 3, 2, c.shown) + fatalLine(c.number, c.location)));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// A small tmpfs of its own, unmounted at the end of the scope.
class Mount {
public:
    Mount(const fs::path& at, const char* options) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    ~Mount() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    bool makeReadOnly() { return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    fs::path at_;
    bool mounted_ = false;
    std::string error_;
};

// How many bytes a file on the mount at `dir` can hold, written 128 at a time.
std::size_t capacityOf(const fs::path& dir) {
    const fs::path probe = dir / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return 0;
    const std::string block(128, 'x');
    std::size_t total = 0;
    while (::write(fd, block.data(), block.size()) == 128) total += 128;
    ::close(fd);
    fs::remove(probe);
    return total;
}

// An entity whose block in the map is `bytes` long (6, or 10 to 324): "{",
// up to six key lines of " " + text, "}", each line with its CR LF.
EntityRecord filler(std::size_t bytes) {
    EntityRecord e = entity({});
    std::size_t rest = bytes - 6;
    for (std::size_t k = 0; k < 6 && rest > 0; ++k) {
        std::size_t line = std::min<std::size_t>(rest, 53);
        if (rest - line > 0 && rest - line < 4) line = rest - 4;
        e.keyLines[k] = keyLine(std::string(line - 3, 'k'));
        rest -= line;
    }
    return e;
}

// A disk that fills up: the map keeps the front part of the text that
// reached the file system, in whole 128-byte blocks. The last, short
// hand-over at the close fails the same way.
TEST(FaultOutput, FullDiskKeepsTheFrontPartInWholeBlocks) {
    if (!isRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    Mount disk(dir / "disk", "size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount tmpfs: " << disk.error();
    const std::size_t capacity = capacityOf(dir / "disk");
    ASSERT_GT(capacity, 4096u);
    ASSERT_EQ(capacity % 128, 0u);

    // A level whose map is exactly `size` bytes: equal unturned brushes,
    // then entities whose key lines take up the rest.
    const auto mapSize = [](const std::vector<BrushRecord>& brushes, const std::vector<EntityRecord>& entities) {
        TempDir scratch;
        writeLevel(scratch / "lvl", brushes, entities);
        return fullMap(scratch / "lvl").size();
    };
    const std::size_t block = mapSize({box(0, 0), box(0, 0)}, {World}) - mapSize({box(0, 0)}, {World});
    const auto levelOfSize = [&](std::size_t size) {
        std::vector<BrushRecord> brushes((size - 1000) / block, box(0, 0));
        std::vector<EntityRecord> entities{World};
        std::size_t rest = size - mapSize(brushes, entities);
        while (rest > 324) {
            entities.push_back(filler(200));
            rest -= 200;
        }
        entities.push_back(filler(rest));
        return std::pair{brushes, entities};
    };

    struct Case {
        const char* name;
        std::size_t mapSize;  // 0: a level of 651 brushes, far larger than the disk
        int status;
    };
    const Case cases[] = {
        {"the map fits exactly", capacity, 0},
        {"the last hand-over at the close does not fit", capacity + 60, 101},
        {"the disk fills up in the middle", 0, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir levels;
        if (c.mapSize == 0) {
            writeBoxes(levels / "lvl", 651);
        } else {
            const auto [brushes, entities] = levelOfSize(c.mapSize);
            writeLevel(levels / "lvl", brushes, entities);
        }
        const std::string full = fullMap(levels / "lvl");
        if (c.mapSize != 0) {
            ASSERT_EQ(full.size(), c.mapSize);
        }
        if (c.status != 0) {
            ASSERT_GT(full.size(), capacity);
        }

        const fs::path map = dir / "disk" / "lvl.map";
        const RunResult result = runTamro(levels.path(), {"lvl", map.string()}, {.timeoutSeconds = 20});

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, c.status);
        const auto brushCount = static_cast<long>(fs::file_size(levels / "lvl.k_b") / 50);
        const auto entityCount = static_cast<long>(fs::file_size(levels / "lvl.k_e") / 313);
        EXPECT_EQ(printable(result.out), printable(reportText("LVL", brushCount, entityCount, upperText(map.string())) +
                                                   (c.status == 0 ? "" : fatalLine(101, "0003:0020"))));
        const std::string kept = readFile(map);
        EXPECT_EQ(kept.size(), capacity);
        EXPECT_TRUE(kept == full.substr(0, kept.size())) << "not a front part of the map";
        fs::remove(map);
    }
}

// A read-only file system: creating the map fails with 150, after the
// report; a level on it fails at its open (asked with write access) with
// 150, before the report; an existing map on it keeps its contents.
TEST(FaultOutput, ReadOnlyFileSystemIsWriteProtected) {
    if (!isRoot()) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir dir;
    Mount ro(dir / "ro", "size=1m");
    if (!ro.mounted()) GTEST_SKIP() << "cannot mount tmpfs: " << ro.error();
    writeBoxes(dir / "ro" / "lvl", 3);
    writeFile(dir / "ro" / "old.map", "old contents\r\n");
    writeBoxes(dir / "lvl", 3);
    ASSERT_TRUE(ro.makeReadOnly()) << std::strerror(errno);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {"a new map on the read-only file system",
         {"lvl", "ro/new.map"},
         reportText("LVL", 3, 2, "RO/NEW.MAP") + fatalLine(150, "0003:0010")},
        {"an existing map on the read-only file system",
         {"lvl", "ro/old.map"},
         reportText("LVL", 3, 2, "RO/OLD.MAP") + fatalLine(150, "0003:0010")},
        {"the level on the read-only file system", {"ro/lvl", "out.map"}, fatalLine(150, "0001:0010")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = snapshot(dir.path());
        const RunResult result = runTamro(dir.path(), c.args, {.timeoutSeconds = 20});
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 150);
        EXPECT_EQ(printable(result.out), printable(c.out));
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_EQ(readFile(dir / "ro" / "old.map"), "old contents\r\n");
    }
}

// ---------------------------------------------------------------------------
// Ctrl-C in the middle of a large map: status 255, no message, the front
// part of the text on disk. Started with SIGINT ignored, the run goes on.

TEST(FaultSignal, InterruptWhileTheMapIsWritten) {
    TempDir dir;
    constexpr int Brushes = 200000;
    writeBoxes(dir / "lvl", Brushes);
    const std::string full = fullMap(dir / "lvl");

    struct Case {
        const char* name;
        bool ignore;
        int status;
    };
    const Case cases[] = {
        {"default disposition: the run ends at once", false, 255},
        {"started with SIGINT ignored: the run goes on", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path map = dir / "lvl.map";
        fs::remove(map);
        RunningProgram run(dir.path(), {TAMRO_BINARY, "lvl"}, {.ignoreInterrupt = c.ignore});
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        const auto size = [&] {
            std::error_code missing;
            const std::uintmax_t bytes = fs::file_size(map, missing);
            return missing ? 0 : bytes;
        };
        while (Clock::now() < deadline && size() == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GT(size(), 0u) << "the map never started to grow";
        ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
        const RunResult result = run.finish();

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(printable(result.out), printable(reportText("LVL", Brushes, 2, "LVL.MAP")));
        const std::string kept = readFile(map);
        if (c.status == 255) {
            EXPECT_LT(kept.size(), full.size()) << "the run ended before the interrupt";
            EXPECT_EQ(kept.size() % 128, 0u);
        } else {
            EXPECT_EQ(kept.size(), full.size());
        }
        EXPECT_TRUE(kept == full.substr(0, kept.size())) << "not a front part of the map";
    }
}

}  // namespace
}  // namespace tamro::test
