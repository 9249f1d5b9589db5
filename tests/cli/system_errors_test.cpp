// The system's own reasons, run for real through the binary: what the
// kernel answers (a mode that refuses, a full device, a pipe whose reader
// has gone, a closed descriptor, descriptor, size and memory limits, a name
// that leads nowhere, Ctrl-C) and the number each one gives. What the run
// then does with a failure is the platform double's table (FaultTable).
// Every run is unprivileged or drops to an unprivileged user, and is
// bounded in time.
#include <gtest/gtest.h>

#include <fcntl.h>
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

BrushRecord box(std::int16_t x, std::uint16_t owner) { return test::box({x, -64, 16}, {16, 8, 4}, owner, "wall1"); }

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

TEST(SystemAccess, InputWithoutWriteAccessIsError5) {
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

TEST(SystemAccess, UnsearchableDirectoryIsError5) {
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

TEST(SystemConsole, EachWayAConsoleFailsHasItsNumber) {
    struct Case {
        const char* name;
        Console console;
        int status;
    };
    const Case cases[] = {
        {"a full device (ENOSPC)", Console::DevFull, 101},
        {"a pipe whose reader has gone (EPIPE)", Console::ReaderGone, 101},
        {"a closed stdout (EBADF)", Console::Closed, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBoxes(dir / "e1m1", 2);
        const Snapshot before = snapshot(dir.path());
        const auto bytesBefore = filesIn(dir.path());

        const RunResult result = runTamro(dir.path(), {"e1m1"}, {.console = c.console, .timeoutSeconds = 20});

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0) << "ended by a signal instead of an error number";
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_TRUE(filesIn(dir.path()) == bytesBefore) << "an input file was written";
    }
}

// ---------------------------------------------------------------------------
// Descriptors: with none free (EMFILE) the brush file cannot be opened (4)
// and nothing is created; one free serves the whole run, since no two files
// are open at once. With stdout closed, /dev/null takes descriptor 1, so a
// limit of three leaves none free.
// Whether a binary can start with no descriptor free depends on how it is
// linked: the static one can; the loader of a dynamic one, and the sanitizer
// runtime, need one more, so there those rows cannot be shown and say so.

TEST(SystemLimits, DescriptorLimit) {
    TempDir dir;
    writeBoxes(dir / "lvl", 3);
    struct Case {
        const char* name;
        Console console;
        std::string out;
    };
    const Case cases[] = {
        {"none free", Console::Pipe, fatalLine(4, "0001:0010")},
        {"none free, stdout closed", Console::Closed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunOptions options{.console = c.console, .fileLimit = 3, .timeoutSeconds = 5};
        // The refusal needs no file: it shows whether the binary starts at all.
        const RunResult start = runTamro(dir.path(), {}, options);
        if (start.status != (c.console == Console::Closed ? 6 : 0)) {
            std::printf("  (%s: not run, this binary cannot start under the limit)\n", c.name);
            continue;
        }
        const Snapshot before = snapshot(dir.path());

        const RunResult result = runTamro(dir.path(), {"lvl"}, options);

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 4);
        EXPECT_EQ(printable(result.out), printable(c.out));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// A level larger than the memory the process may have: 203, before the
// report, nothing created. The brush file is sparse, so it costs no disk.
TEST(SystemLimits, LevelLargerThanMemoryIsError203) {
#ifdef TAMRO_TEST_EMULATOR
    GTEST_SKIP() << "under an emulator the limit bounds the emulator, not the program's own memory";
#endif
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

TEST(SystemOutput, MapThatCannotBeCreatedOrWritten) {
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
        {"map name a link into a missing directory",
         [](const fs::path& d) { fs::create_symlink("nodir/x.map", d / "out.map"); }, "out.map", "OUT.MAP", 3,
         "0003:0010"},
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

// Character devices take the map as well: the null device, and the console
// itself, where the map follows the report.
TEST(SystemOutput, CharacterDeviceOutputs) {
    TempDir dir;
    writeBoxes(dir / "lvl", 1);
    const std::string full = fullMap(dir / "lvl");

    const RunResult toNull = runTamro(dir.path(), {"lvl", "/dev/./null"});
    EXPECT_EQ(toNull.status, 0);
    EXPECT_EQ(printable(toNull.out, true), printable(reportText("LVL", 1, 2, "/DEV/./NULL"), true));

    // Our stdout is a pipe here.
    const RunResult toStdout = runTamro(dir.path(), {"lvl", "/dev/./stdout"});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(printable(toStdout.out, true), printable(reportText("LVL", 1, 2, "/DEV/./STDOUT") + full, true));
}

// A file-size limit makes the kernel refuse the write past it (EFBIG): 101,
// and the whole blocks before it on disk.
TEST(SystemOutput, FileSizeLimitIsAFullDisk) {
    TempDir dir;
    writeBoxes(dir / "lvl", 3);
    const std::string full = fullMap(dir / "lvl");
    ASSERT_GT(full.size(), 300u);
    const RunResult result = runProgram(dir.path(), {TAMRO_BINARY, "lvl"}, RunOptions{.fileSizeLimit = 300});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 101);
    EXPECT_EQ(printable(result.out, true),
              printable(reportText("LVL", 3, 2, "LVL.MAP") + fatalLine(101, "0003:0020"), true));
    EXPECT_EQ(printable(readFile(dir / "lvl.map"), true), printable(full.substr(0, 300), true));
}

// ---------------------------------------------------------------------------
// Ctrl-C in the middle of a large map: status 255, no message, the front
// part of the text on disk. Started with SIGINT ignored, the run goes on.

TEST(SystemSignal, InterruptWhileTheMapIsWritten) {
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
