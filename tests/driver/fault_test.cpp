// Hostile inputs and faults, run for real: inputs that are not regular files,
// symlink loops, too few descriptors, a disk that fills up, read-only file
// systems, a character device as the map, Ctrl-C in the middle of a large map,
// a closed or failing console; then every byte pattern of the fields that
// steer the writer. Each run checks the exit status, the stdout bytes and
// what is left on disk, and is bounded in time, so a hang fails instead of
// blocking the suite. Cases that mount file systems need root and skip
// otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/fatal.h"
#include "driver/text.h"
#include "level/level_data.h"
#include "mapout/map_file.h"
#include "mapout/map_writer.h"
#include "support/level_builder.h"
#include "support/run_binary.h"

#include "support/corner_reference.h"

namespace tamro::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Running the binary with a deadline.

enum class Console { Pipe, Closed, DevFull, ReaderGone };

struct Launch {
    Console console = Console::Pipe;
    long fileLimit = -1;          // RLIMIT_NOFILE, when >= 0
    long addressLimit = -1;       // RLIMIT_AS in bytes, when >= 0
    bool ignoreInterrupt = false; // start with SIGINT ignored
};

struct Outcome {
    int status = -1;  // exit status, -1 when ended by a signal
    int signal = 0;
    bool timedOut = false;
    std::string out;
};

// One started converter. Descriptors above 2 are closed in the child, and
// SIGINT and SIGPIPE start at their defaults (unless told otherwise), so the
// child sees only what the test arranged.
class Child {
public:
    Child(const fs::path& dir, const std::vector<std::string>& args, const Launch& launch = {}) {
        int fds[2] = {-1, -1};
        if (launch.console == Console::Pipe || launch.console == Console::ReaderGone) {
            if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        }
        if (launch.console == Console::ReaderGone) {
            ::close(fds[0]);  // the reader has gone before the child starts
            fds[0] = -1;
        }
        std::vector<std::string> argvText{TAMRO_BINARY};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argvText) argv.push_back(arg.data());
        argv.push_back(nullptr);

        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            switch (launch.console) {
            case Console::Pipe:
            case Console::ReaderGone: ::dup2(fds[1], STDOUT_FILENO); break;
            case Console::Closed: ::close(STDOUT_FILENO); break;
            case Console::DevFull: {
                const int full = ::open("/dev/full", O_WRONLY);
                if (full < 0) ::_exit(121);
                ::dup2(full, STDOUT_FILENO);
                break;
            }
            }
            for (int fd = 3; fd < 1024; ++fd) ::close(fd);
            if (launch.fileLimit >= 0) {
                const rlimit limit{static_cast<rlim_t>(launch.fileLimit),
                                   static_cast<rlim_t>(launch.fileLimit)};
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(122);
            }
            if (launch.addressLimit >= 0) {
                const rlimit limit{static_cast<rlim_t>(launch.addressLimit),
                                   static_cast<rlim_t>(launch.addressLimit)};
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(122);
            }
            std::signal(SIGINT, launch.ignoreInterrupt ? SIG_IGN : SIG_DFL);
            std::signal(SIGPIPE, SIG_DFL);
            ::execv(argv[0], argv.data());
            ::_exit(124);
        }
        if (fds[1] >= 0) ::close(fds[1]);
        out_ = fds[0];
    }

    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    pid_t pid() const { return pid_; }

    // Collects stdout until the child has ended; past the deadline it is killed.
    Outcome finish(std::chrono::seconds limit = std::chrono::seconds(20)) {
        Outcome outcome;
        const Clock::time_point deadline = Clock::now() + limit;
        int status = 0;
        bool ended = false;
        while (!ended || out_ >= 0) {
            if (out_ >= 0) {
                pollfd ready{out_, POLLIN, 0};
                if (::poll(&ready, 1, 20) > 0) {
                    char buffer[4096];
                    const ::ssize_t got = ::read(out_, buffer, sizeof buffer);
                    if (got > 0) {
                        outcome.out.append(buffer, static_cast<std::size_t>(got));
                    } else if (got == 0 || errno != EINTR) {
                        ::close(out_);
                        out_ = -1;
                    }
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (!ended && ::waitpid(pid_, &status, WNOHANG) == pid_) ended = true;
            if (!ended && Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                outcome.timedOut = true;
                ended = true;
            }
            if (ended && out_ >= 0 && Clock::now() > deadline + std::chrono::seconds(1)) break;
        }
        pid_ = -1;
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
        return outcome;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

Outcome run(const fs::path& dir, const std::vector<std::string>& args, const Launch& launch = {}) {
    Child child(dir, args, launch);
    return child.finish();
}

// ---------------------------------------------------------------------------
// Levels, expected texts, mounts.

std::string fatalLine(int number, const char* location) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %s.\r\n", number, location);
    return text;
}

BrushRecord box(std::int16_t x, std::uint16_t owner, std::string_view tex = "wall1") {
    return BrushRecord{.centerX = x, .centerY = -64, .centerZ = 16, .halfExtentX = 16,
                       .halfExtentY = 8, .halfExtentZ = 4, .ownerEntity = owner,
                       .texture = texture(tex)};
}

// `count` unturned brushes spread over two entities.
void writeBoxes(const fs::path& base, int count) {
    std::vector<BrushRecord> brushes;
    for (int i = 0; i < count; ++i) {
        brushes.push_back(box(static_cast<std::int16_t>(i % 1000 * 16), static_cast<std::uint16_t>(i % 2)));
    }
    writeLevel(base, brushes,
               {entity({R"("classname" "worldspawn")"}), entity({R"("classname" "func_wall")"})});
}

std::string signedText16(int value) { return std::to_string(static_cast<std::int16_t>(value)); }

// The map of a level whose brushes are all unturned, made here without the
// writer: corners are centre plus or minus the half-extents, 16-bit wrapped.
std::string expectedMap(const std::vector<BrushSlot>& brushSlots,
                        const std::vector<EntitySlot>& entitySlots) {
    static const int faces[6][3] = {{3, 2, 1}, {7, 3, 4}, {8, 4, 1}, {5, 1, 2}, {6, 2, 3}, {6, 7, 8}};
    static const int signs[8][3] = {{-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1},
                                    {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    std::string map;
    for (std::size_t e = 0; e < entitySlots.size(); ++e) {
        const EntitySlot& en = entitySlots[e];
        map += "{\r\n";
        for (std::size_t k = 0; k < 6; ++k) {
            const std::size_t at = 7 + 51 * k;
            const std::size_t length = std::min<std::size_t>(en[at], 50);
            if (length == 0) continue;
            map += ' ';
            map.append(reinterpret_cast<const char*>(&en[at + 1]), length);
            map += "\r\n";
        }
        if (en[0] == 1) {
            map += " \"origin\" \"" + signedText16(en[1] | en[2] << 8) + ' ' +
                   signedText16(en[3] | en[4] << 8) + ' ' + signedText16(en[5] | en[6] << 8) + "\"\r\n";
        }
        for (const BrushSlot& br : brushSlots) {
            if (static_cast<std::size_t>(br[30] | br[31] << 8) != e) continue;
            const std::string tex(reinterpret_cast<const char*>(&br[33]),
                                  std::min<std::size_t>(br[32], 17));
            map += "   {\r\n";
            for (const auto& face : faces) {
                map += "     ";
                for (const int corner : face) {
                    map += " (";
                    for (int axis = 0; axis < 3; ++axis) {
                        const int centre = static_cast<std::int16_t>(br[2 * axis] | br[2 * axis + 1] << 8);
                        const int half = static_cast<std::int16_t>(br[6 + 2 * axis] | br[7 + 2 * axis] << 8);
                        map += ' ' + signedText16(centre + signs[corner - 1][axis] * half);
                    }
                    map += " )";
                }
                map += ' ' + tex + " 0 0 0 1.0 1.0\r\n";
            }
            map += "   }\r\n";
        }
        map += "}\r\n";
    }
    return map;
}

std::vector<BrushSlot> slotsOf(const std::vector<BrushRecord>& records) {
    std::vector<BrushSlot> slots;
    for (const BrushRecord& r : records) slots.push_back(encodeBrush(r));
    return slots;
}
std::vector<EntitySlot> slotsOf(const std::vector<EntityRecord>& records) {
    std::vector<EntitySlot> slots;
    for (const EntityRecord& r : records) slots.push_back(encodeEntity(r));
    return slots;
}

LevelData levelOf(std::vector<BrushSlot> brushes, std::vector<EntitySlot> entities) {
    LevelData level;
    level.brushCount = static_cast<std::int32_t>(brushes.size());
    level.entityCount = static_cast<std::int32_t>(entities.size());
    level.brushTable = std::move(brushes);
    level.entityTable = std::move(entities);
    return level;
}

// The complete map of the level at `base`, from a run that nothing disturbs.
std::string fullMap(const fs::path& base) {
    TempDir clean;
    const Outcome outcome = run(base.parent_path(), {base.filename().string(), (clean / "full.map").string()});
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    return readFile(clean / "full.map");
}

std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isRoot() { return ::geteuid() == 0; }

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
    bool makeReadOnly() {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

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

// ---------------------------------------------------------------------------
// Inputs that are not regular files, and symlink loops: the fatal line only,
// quickly, nothing created.

TEST(FaultInput, NonRegularInputsAndLoopsEndWithTheFatalLineOnly) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;  // makes lvl.k_b and lvl.k_e
        std::string base;
        int number;
        const char* location;
    };
    auto brushes = [](const fs::path& dir) { writeFile(dir / "lvl.k_b", brushFileBytes({box(0, 0)})); };
    auto entities = [](const fs::path& dir) {
        writeFile(dir / "lvl.k_e", entityFileBytes({entity({R"("classname" "worldspawn")"})}));
    };
    auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0) << at; };
    const Case cases[] = {
        {"brush file a directory",
         [&](const fs::path& d) { fs::create_directory(d / "lvl.k_b"); entities(d); }, "lvl", 5, "0001:0010"},
        {"entity file a directory",
         [&](const fs::path& d) { brushes(d); fs::create_directory(d / "lvl.k_e"); }, "lvl", 5, "0001:0110"},
        {"brush file a symlink to a FIFO",
         [&](const fs::path& d) { fifo(d / "pipe"); fs::create_symlink("pipe", d / "lvl.k_b"); entities(d); },
         "lvl", 5, "0001:0014"},
        {"brush file a FIFO",
         [&](const fs::path& d) { fifo(d / "lvl.k_b"); entities(d); }, "lvl", 5, "0001:0014"},
        {"entity file a symlink to a FIFO",
         [&](const fs::path& d) { brushes(d); fifo(d / "pipe"); fs::create_symlink("pipe", d / "lvl.k_e"); },
         "lvl", 5, "0001:0114"},
        {"brush file a symlink to /dev/zero",
         [&](const fs::path& d) { fs::create_symlink("/dev/zero", d / "lvl.k_b"); entities(d); },
         "lvl", 5, "0001:0014"},
        {"entity file a symlink to /dev/zero",
         [&](const fs::path& d) { brushes(d); fs::create_symlink("/dev/zero", d / "lvl.k_e"); },
         "lvl", 5, "0001:0114"},
        {"brush file a symlink to itself",
         [&](const fs::path& d) { fs::create_symlink("lvl.k_b", d / "lvl.k_b"); entities(d); },
         "lvl", 3, "0001:0010"},
        {"entity file in a loop of two symlinks",
         [&](const fs::path& d) {
             brushes(d);
             fs::create_symlink("other", d / "lvl.k_e");
             fs::create_symlink("lvl.k_e", d / "other");
         },
         "lvl", 3, "0001:0110"},
        {"a name longer than a file name may be",
         [&](const fs::path& d) { brushes(d); entities(d); }, std::string(300, 'n'), 3, "0001:0010"},
        {"a symlink loop in the directory part",
         [&](const fs::path& d) { fs::create_symlink("loop", d / "loop"); brushes(d); entities(d); },
         "loop/lvl", 3, "0001:0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path());
        const std::vector<std::string> before = entriesOf(dir.path());

        const Outcome outcome = run(dir.path(), {c.base});

        EXPECT_FALSE(outcome.timedOut) << "the run hung";
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.status, c.number);
        EXPECT_EQ(outcome.out, fatalLine(c.number, c.location));
        EXPECT_EQ(entriesOf(dir.path()), before) << "a file was created or removed";
    }
}

// The files are never open at the same time: the three console descriptors
// plus one is enough for the whole run.
TEST(FaultInput, OneFreeDescriptorServesEveryFileInTurn) {
    TempDir dir;
    writeBoxes(dir / "lvl", 3);
    const Outcome outcome = run(dir.path(), {"lvl"}, Launch{.fileLimit = 4});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, reportText("LVL", 3, 2, "LVL.MAP"));
    EXPECT_EQ(readFile(dir / "lvl.map"), fullMap(dir / "lvl"));
}

// With no descriptor free the brush file cannot be opened: 4, before anything
// is printed. A dynamically linked binary (the sanitizer build) cannot even
// start under that limit, since its loader needs a descriptor too.
TEST(FaultInput, NoFreeDescriptorIsError4) {
    TempDir dir;
    if (run(dir.path(), {}, Launch{.fileLimit = 3}).status == 127) {
        GTEST_SKIP() << "the binary needs a free descriptor to start (dynamically linked)";
    }
    writeBoxes(dir / "lvl", 3);
    const std::vector<std::string> before = entriesOf(dir.path());
    const Outcome outcome = run(dir.path(), {"lvl"}, Launch{.fileLimit = 3});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.out, fatalLine(4, "0001:0010"));
    EXPECT_EQ(entriesOf(dir.path()), before);
}

// A level larger than the memory the process may have: 203, before the
// report, nothing created. The brush file is sparse, so it costs no disk.
TEST(FaultInput, LevelLargerThanMemoryIsError203) {
    constexpr long Limit = 256L << 20;
    TempDir dir;
    const Outcome probe = run(dir.path(), {}, Launch{.addressLimit = Limit});
    if (probe.status != 0) {
        GTEST_SKIP() << "the binary cannot start in " << Limit << " bytes of address space"
                     << " (the sanitizers reserve far more)";
    }
    writeFile(dir / "lvl.k_b", brushFileBytes({box(0, 0)}));
    fs::resize_file(dir / "lvl.k_b", 50L * 8'000'000);  // 400 MB of zero brushes
    writeFile(dir / "lvl.k_e", entityFileBytes({entity({R"("classname" "worldspawn")"})}));
    const std::vector<std::string> before = entriesOf(dir.path());

    Child child(dir.path(), {"lvl"}, Launch{.addressLimit = Limit});
    const Outcome outcome = child.finish(std::chrono::seconds(120));

    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 203);
    EXPECT_EQ(outcome.out, fatalLine(203, "0000:0080"));
    EXPECT_EQ(entriesOf(dir.path()), before);
}

// ---------------------------------------------------------------------------
// The map file: full disks, read-only file systems, a character device.

TEST(FaultOutput, MapThatCannotBeCreatedOrWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        std::string output;
        std::string shown;  // report line 5
        int number;
        const char* location;
    };
    const Case cases[] = {
        {"/dev/./full takes no line", [](const fs::path&) {}, "/dev/./full", "/DEV/./FULL", 101, "0003:0020"},
        {"map name a symlink to itself",
         [](const fs::path& d) { fs::create_symlink("loop.map", d / "loop.map"); }, "loop.map",
         "LOOP.MAP", 3, "0003:0010"},
        {"map name a directory",
         [](const fs::path& d) { fs::create_directory(d / "out.map"); }, "out.map", "OUT.MAP", 5,
         "0003:0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBoxes(dir / "lvl", 3);
        c.make(dir.path());
        const std::vector<std::string> before = entriesOf(dir.path());

        const Outcome outcome = run(dir.path(), {"lvl", c.output});

        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.status, c.number);
        EXPECT_EQ(outcome.out, reportText("LVL", 3, 2, c.shown) + fatalLine(c.number, c.location));
        EXPECT_EQ(entriesOf(dir.path()), before);
    }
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
    auto filler = [](std::size_t bytes) {  // 6, or 10 to 324 bytes of map
        EntityRecord e = entity({});
        std::size_t rest = bytes - 6;
        for (std::size_t k = 0; k < 6 && rest > 0; ++k) {
            std::size_t line = std::min<std::size_t>(rest, 53);  // " " + up to 50 + CR LF
            if (rest - line > 0 && rest - line < 4) line = rest - 4;
            e.keyLines[k] = keyLine(std::string(line - 3, 'k'));
            rest -= line;
        }
        return e;
    };
    auto levelOfSize = [&](std::size_t size) {
        const std::vector<EntityRecord> world{entity({R"("classname" "worldspawn")"})};
        const std::size_t block = expectedMap(slotsOf({box(0, 0)}), slotsOf(world)).size() -
                                  expectedMap({}, slotsOf(world)).size();
        std::vector<BrushRecord> brushes((size - 1000) / block, box(0, 0));
        std::vector<EntityRecord> entities = world;
        std::size_t rest = size - expectedMap(slotsOf(brushes), slotsOf(entities)).size();
        while (rest > 324) {
            entities.push_back(filler(200));
            rest -= 200;
        }
        entities.push_back(filler(rest));
        return std::pair{brushes, entities};
    };

    struct Case {
        const char* name;
        std::size_t mapSize;
        int status;
        std::size_t kept;
    };
    const Case cases[] = {
        {"the map fits exactly", capacity, 0, capacity},
        {"the last hand-over at the close does not fit", capacity + 60, 101, capacity},
        {"the disk fills up in the middle", 0, 101, capacity},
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
        const Outcome outcome = run(levels.path(), {"lvl", map.string()});

        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, c.status);
        const int brushCount = static_cast<int>(fs::file_size(levels / "lvl.k_b") / 50);
        const int entityCount = static_cast<int>(fs::file_size(levels / "lvl.k_e") / 313);
        EXPECT_EQ(outcome.out, reportText("LVL", brushCount, entityCount, upperText(map.string())) +
                                   (c.status == 0 ? "" : fatalLine(101, "0003:0020")));
        const std::string kept = readFile(map);
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept.size() % 128, 0u);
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
        {"a new map on the read-only file system", {"lvl", "ro/new.map"},
         reportText("LVL", 3, 2, "RO/NEW.MAP") + fatalLine(150, "0003:0010")},
        {"an existing map on the read-only file system", {"lvl", "ro/old.map"},
         reportText("LVL", 3, 2, "RO/OLD.MAP") + fatalLine(150, "0003:0010")},
        {"the level on the read-only file system", {"ro/lvl", "out.map"}, fatalLine(150, "0001:0010")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = entriesOf(dir.path());
        const std::vector<std::string> beforeRo = entriesOf(dir / "ro");
        const Outcome outcome = run(dir.path(), c.args);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 150);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(entriesOf(dir.path()), before);
        EXPECT_EQ(entriesOf(dir / "ro"), beforeRo);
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
    std::vector<BrushRecord> brushes;
    for (int i = 0; i < Brushes; ++i) {
        brushes.push_back(box(static_cast<std::int16_t>(i % 1000 * 16), static_cast<std::uint16_t>(i % 2)));
    }
    const std::string full = expectedMap(
        slotsOf(brushes),
        slotsOf({entity({R"("classname" "worldspawn")"}), entity({R"("classname" "func_wall")"})}));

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
        Child child(dir.path(), {"lvl"}, Launch{.ignoreInterrupt = c.ignore});
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        auto size = [&] {
            std::error_code missing;
            const std::uintmax_t bytes = fs::file_size(map, missing);
            return missing ? 0 : bytes;
        };
        while (Clock::now() < deadline && size() == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GT(size(), 0u) << "the map never started to grow";
        ASSERT_EQ(::kill(child.pid(), SIGINT), 0);
        const Outcome outcome = child.finish(std::chrono::seconds(120));

        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.status, c.status);
        // The report shows the low 16 bits of the count.
        EXPECT_EQ(outcome.out, reportText("LVL", Brushes % 65536, 2, "LVL.MAP"));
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

// ---------------------------------------------------------------------------
// The console: closed, full, or a pipe whose reader has gone. The first
// report line fails, so no map file is created.

TEST(FaultConsole, FailedReportEndsTheRunBeforeTheMap) {
    struct Case {
        const char* name;
        Console console;
        int status;
    };
    const Case cases[] = {
        {"stdout closed", Console::Closed, 6},
        {"stdout /dev/full", Console::DevFull, 101},
        {"stdout a pipe whose reader has gone", Console::ReaderGone, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBoxes(dir / "lvl", 3);
        const std::vector<std::string> before = entriesOf(dir.path());
        const Outcome outcome = run(dir.path(), {"lvl"}, Launch{.console = c.console});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.signal, 0) << "ended by a signal instead of an error number";
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(entriesOf(dir.path()), before) << "the map was created";
    }
}

// ---------------------------------------------------------------------------
// writeMap on a level made in memory.

// A failed writeMap leaves its map file open on purpose (the process would
// end right after); the tests go on, so they close it, and find exactly one.
void closeLeftOpenMap(const fs::path& map) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == map) {
            ::close(std::stoi(entry.path().filename().string()));
            ++found;
        }
    }
    EXPECT_EQ(found, 1) << "map descriptors left open";
}

std::optional<FatalError> writeAndCatch(const LevelData& level, const fs::path& map) {
    try {
        writeMap(level, map.string());
    } catch (const FatalError& error) {
        closeLeftOpenMap(map);
        return error;
    }
    return std::nullopt;
}

// A brush block from its eight corners.
std::string brushBlock(const std::array<Point, 8>& corners, const std::string& tex) {
    static const int faces[6][3] = {{3, 2, 1}, {7, 3, 4}, {8, 4, 1}, {5, 1, 2}, {6, 2, 3}, {6, 7, 8}};
    std::string block = "   {\r\n";
    for (const auto& face : faces) {
        block += "     ";
        for (const int k : face) {
            const Point& p = corners[static_cast<std::size_t>(k - 1)];
            block += " ( " + std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' + std::to_string(p.z) + " )";
        }
        block += ' ' + tex + " 0 0 0 1.0 1.0\r\n";
    }
    return block + "   }\r\n";
}

// Every exponent byte of an angle, about each axis, with the smallest and
// the largest fraction and both signs: radians of 2^64 or more cannot be
// reduced (207, the brush's block never started, the front part before it
// on disk); every smaller angle turns the box exactly as the plain MPFR
// reference does; tiny ones leave it unturned.
TEST(FaultAngles, EveryExponentByte) {
    TempDir dir;
    const fs::path map = dir / "angles.map";
    EntityRecord world = entity({R"("classname" "worldspawn")", R"("message" "a level with a long message")"});
    const BrushRecord before = box(100, 0, "first");
    const std::vector<EntitySlot> entities = slotsOf({world});
    // What precedes the brush under test: the whole map of the first brush
    // alone, less its closing "}".
    const std::string head = expectedMap(slotsOf({before}), entities);
    const std::string front = head.substr(0, head.size() - 3);

    struct Fraction {
        const char* name;
        std::uint8_t low, high;  // bytes 1..4 and the low 7 bits of byte 5
    };
    reference::Reference plain;
    const Fraction fractions[] = {{"fraction 0", 0x00, 0x00}, {"largest fraction", 0xFF, 0x7F}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int exponent = 0; exponent < 256; ++exponent) {
            for (const Fraction& f : fractions) {
                for (const bool negative : {false, true}) {
                    SCOPED_TRACE("axis " + std::to_string(axis) + " exponent " + std::to_string(exponent) +
                                 " " + f.name + (negative ? " negative" : ""));
                    const auto top = static_cast<std::uint8_t>(f.high | (negative ? 0x80 : 0));
                    const Real6 angle = real6Bytes(static_cast<std::uint8_t>(exponent), f.low, f.low, f.low,
                                                   f.low, top);
                    BrushRecord turned = box(-300, 0, "turned");
                    (axis == 0 ? turned.angleX : axis == 1 ? turned.angleY : turned.angleZ) = angle;
                    const LevelData level = levelOf(slotsOf({before, turned}), entities);

                    const std::optional<FatalError> error = writeAndCatch(level, map);
                    const bool tooLarge = exponent >= 0xC7 || (exponent == 0xC6 && f.high == 0x7F);
                    ASSERT_EQ(tooLarge, !plain.corners(reference::rawBrush(encodeBrush(turned))).has_value());
                    if (tooLarge) {
                        ASSERT_TRUE(error.has_value());
                        EXPECT_EQ(error->number, 207);
                        EXPECT_EQ(error->site, Site::TrigRange);
                        const std::string kept = readFile(map);
                        EXPECT_EQ(kept, front.substr(0, front.size() / MapBufferSize * MapBufferSize));
                        continue;
                    }
                    ASSERT_FALSE(error.has_value()) << "error " << error->number;
                    const std::string text = readFile(map);
                    const std::string unturned = expectedMap(slotsOf({before, box(-300, 0, "turned")}), entities);
                    // Below 2^-19 degrees no corner of this small box moves.
                    if (exponent <= 129 - 20) {
                        EXPECT_EQ(text, unturned);
                        continue;
                    }
                    // The turned block exactly as the plain reference computes it.
                    const std::optional<std::array<Point, 8>> corners =
                        plain.corners(reference::rawBrush(encodeBrush(turned)));
                    ASSERT_TRUE(corners.has_value());
                    EXPECT_EQ(text, front + brushBlock(*corners, "turned") + "}\r\n");
                }
            }
        }
    }
}

// Every byte of every length byte, of the owner and of the origin flag, as
// stored: a length above its room takes the whole room, an owner is an
// unsigned 16-bit index, only flag 1 gives an origin line.
TEST(FaultBytes, EveryLengthOwnerAndFlagByte) {
    TempDir dir;
    const fs::path map = dir / "bytes.map";
    struct Case {
        const char* name;
        std::function<LevelData(int value)> make;
        int values;
    };
    auto roomBrush = [](int length) {
        BrushSlot slot = encodeBrush(box(8, 0));
        for (std::size_t i = 33; i < 50; ++i) slot[i] = static_cast<std::uint8_t>('a' + i - 33);
        slot[32] = static_cast<std::uint8_t>(length);
        return slot;
    };
    auto roomEntity = [](std::size_t line, int length) {
        EntitySlot slot = encodeEntity(entity({}));
        for (std::size_t k = 0; k < 6; ++k) {
            for (std::size_t i = 0; i < 50; ++i) slot[7 + 51 * k + 1 + i] = static_cast<std::uint8_t>('0' + k);
        }
        slot[7 + 51 * line] = static_cast<std::uint8_t>(length);
        return slot;
    };
    const std::vector<EntitySlot> world = slotsOf({entity({R"("classname" "worldspawn")"})});
    std::vector<Case> cases = {
        {"texture length byte", [&](int v) { return levelOf({roomBrush(v)}, world); }, 256},
        {"origin flag",
         [&](int v) {
             EntitySlot slot = encodeEntity(entity({}));
             slot[0] = static_cast<std::uint8_t>(v);
             slot[1] = 0x00, slot[2] = 0x80, slot[3] = 0xFF, slot[4] = 0x7F;  // -32768, 32767
             return levelOf({encodeBrush(box(0, 0))}, {slot});
         },
         256},
        {"owner low byte, 300 entities",
         [&](int v) {
             BrushSlot slot = encodeBrush(box(4, 0));
             slot[30] = static_cast<std::uint8_t>(v);
             slot[31] = 0;
             return levelOf({slot, encodeBrush(box(5, 299))}, std::vector<EntitySlot>(300, world[0]));
         },
         256},
        {"owner high byte, 300 entities",
         [&](int v) {
             BrushSlot slot = encodeBrush(box(4, 0));
             slot[30] = 0x2B;  // 43, 299, 555, ...
             slot[31] = static_cast<std::uint8_t>(v);
             return levelOf({slot}, std::vector<EntitySlot>(300, world[0]));
         },
         256},
    };
    for (std::size_t line = 0; line < 6; ++line) {
        cases.push_back({"key line length byte",
                         [=](int v) { return levelOf({encodeBrush(box(0, 0))}, {roomEntity(line, v)}); }, 256});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int value = 0; value < c.values; ++value) {
            SCOPED_TRACE(value);
            const LevelData level = c.make(value);
            const std::optional<FatalError> error = writeAndCatch(level, map);
            ASSERT_FALSE(error.has_value()) << "error " << error->number;
            EXPECT_EQ(readFile(map), expectedMap(level.brushTable, level.entityTable));
        }
    }
}

}  // namespace
}  // namespace tamro::test
