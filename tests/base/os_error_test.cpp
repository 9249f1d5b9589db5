// The platform's reasons in the system's numbering, and the one look at the
// parent directory that tells a missing file from a missing directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/os_error.h"
#include "support/level_builder.h"
#include "support/run_binary.h"

namespace tamro {
namespace {

namespace fs = std::filesystem;

TEST(OsErrorNumber, PlatformReasonsInTheSystemsNumbering) {
    struct Case {
        int errnoValue;
        int number;
    };
    const Case cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},   {ENFILE, 4}, {EACCES, 5},
        {EPERM, 5},    {EISDIR, 5},  {ETXTBSY, 5},      {EBUSY, 5},   {EEXIST, 5},   {EBADF, 6},  {ENOSPC, 101},
#ifdef EDQUOT
        {EDQUOT, 101},
#endif
        {EFBIG, 101},  {EPIPE, 101}, {EROFS, 150},      {ENXIO, 152}, {ENODEV, 152}, {EIO, 162},  {EINVAL, 162},
        {0, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(osErrorNumber(c.errnoValue), c.number);
    }
}

// Whatever the reason, the number is a usable failure status and never the
// one for a short read, which only the loader's own check may give.
TEST(OsErrorNumber, EveryReasonGivesAFailureStatus) {
    for (int e = 0; e < 200; ++e) {
        SCOPED_TRACE(e);
        const int number = osErrorNumber(e);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 255);
        EXPECT_NE(number, 100);
        EXPECT_NE(number, 255) << "the number of an interrupt";
    }
}

// The Windows API's own codes already are the system's numbers below 100;
// its device faults 19..31 are 150 to 162, a full disk or a pipe without a
// reader is a short write, and codes of no meaning here are a general failure.
TEST(WindowsErrorNumber, WindowsCodesInTheSystemsNumbering) {
    struct Case {
        unsigned long code;
        const char* reason;
        int number;
    };
    const Case cases[] = {
        {2, "file not found", 2},
        {3, "path not found", 3},
        {4, "too many open files", 4},
        {5, "access denied", 5},
        {6, "invalid handle", 6},
        {32, "sharing violation", 32},
        {19, "write-protected", 150},
        {20, "bad unit", 151},
        {21, "not ready", 152},
        {31, "general failure", 162},
        {39, "handle disk full", 101},
        {112, "disk full", 101},
        {109, "broken pipe", 101},
        {232, "pipe being closed", 101},
        {0, "no code", 162},
        {123, "invalid name", 3},
        {161, "bad path name", 3},
        {206, "name too long", 3},
        {1450, "no system resources", 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(windowsErrorNumber(c.code), c.number);
    }
}

// POSIX says ENOENT for a missing file and for a missing directory alike;
// the parent directory tells them apart. Other reasons pass through.
// (Windows tells the two apart itself, with codes 2 and 3.)
#ifndef _WIN32
TEST(OpenErrorNumber, MissingFileOrMissingDirectory) {
    test::TempDir dir;
    fs::create_directory(dir / "maps");
    test::writeFile(dir / "file", "x");
    fs::create_symlink("nodir/x.map", dir / "into-nodir.map");
    fs::create_symlink("into-nodir.map", dir / "chain.map");
    fs::create_symlink(dir / "nodir/x.map", dir / "absolute.map");
    fs::create_symlink("x.map", dir / "maps/dangling.map");
    const std::string root = dir.path().string();
    struct Case {
        const char* name;
        int errnoValue;
        std::string path;
        int number;
    };
    const Case cases[] = {
        {"name without a directory", ENOENT, "e1m1.k_b", 2},
        {"existing directory", ENOENT, root + "/maps/e1m1.k_b", 2},
        {"existing directory, trailing slashes in it", ENOENT, root + "/maps//e1m1.k_b", 2},
        {"missing directory", ENOENT, root + "/nodir/e1m1.k_b", 3},
        {"missing directory two deep", ENOENT, root + "/nodir/deeper/e1m1.k_b", 3},
        {"a file as the directory", ENOENT, root + "/file/e1m1.k_b", 3},
        // A link whose target is missing: the target's directory decides.
        {"a link into a missing directory", ENOENT, root + "/into-nodir.map", 3},
        {"a link to that link", ENOENT, root + "/chain.map", 3},
        {"a link from the root into a missing directory", ENOENT, root + "/absolute.map", 3},
        {"a link to a missing file beside it", ENOENT, root + "/maps/dangling.map", 2},
        {"the root directory", ENOENT, "/tamro-no-such-file.k_b", 2},
        {"other reasons pass through", EACCES, root + "/nodir/e1m1.k_b", 5},
        {"not a directory", ENOTDIR, root + "/file/e1m1.k_b", 3},
        {"too many files", EMFILE, "e1m1.k_b", 4},
        {"read-only file system", EROFS, "e1m1.k_b", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errno = c.errnoValue;  // as a failed open leaves it
        EXPECT_EQ(platform::current().openFailureNumber(c.path), c.number);
    }
}
#endif

}  // namespace
}  // namespace tamro
