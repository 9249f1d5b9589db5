/*
 * Runs a built binary through a list of cases and compares its output, its exit status and the
 * folder it leaves. For each case setUp fills a fresh folder, the level files in it are
 * remembered, the program runs, and the folder is read again. The checks do not stop at a failure,
 * so one failed case still lets the later ones run.
 */
#include "support/program_cases.h"

#include <gtest/gtest.h>

#include <map>

namespace tamro::test {

namespace fs = std::filesystem;

namespace {

bool isLevelFile(const std::string& path) {
    // For a shorter path the unsigned subtraction below would wrap and substr would throw.
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".k_b" || extension == ".k_e";
}

}  // namespace

void runProgramCases(const char* binary, const std::vector<ProgramCase>& cases, const RunOptions& options) {
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.setUp) c.setUp(dir.path());
        std::map<std::string, std::string> levelFiles;
        // Must come after setUp and before the run, or there would be nothing original to compare
        // with.
        for (const auto& [path, bytes] : filesIn(dir.path())) {
            if (isLevelFile(path)) levelFiles[path] = bytes;
        }

        const RunResult run = runBuilt(binary, dir.path(), c.args, options);

        EXPECT_FALSE(run.timedOut) << "the run hung";
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(printable(run.out, true), printable(c.out, true));
        EXPECT_EQ(run.status, c.status);
        const Files after = filesIn(dir.path());
        for (const auto& [path, bytes] : levelFiles) {
            const auto now = after.find(path);
            EXPECT_TRUE(now != after.end() && now->second == bytes) << path << " was changed or removed";
        }
        if (c.files) {
            EXPECT_EQ(fileNamesIn(dir.path()), *c.files);
        }
        if (c.after) c.after(dir.path());
    }
}

FolderStep example(const std::string& base, const std::string& brushExt, const std::string& entityExt) {
    // Captures by copy, because the step runs after example has returned.
    return [=](const fs::path& dir) {
        // Needed for a base such as "maps/e1m1"; for a plain name the parent is dir itself, which
        // may already exist.
        fs::create_directories((dir / base).parent_path());
        copyExample(dir / (base + brushExt), dir / (base + entityExt));
    };
}

std::vector<std::string> fileNamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : filesIn(dir)) names.push_back(name);
    return names;
}

}  // namespace tamro::test
