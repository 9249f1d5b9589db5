/*
 * Stands in for a system's file layer with maps in memory. Names are resolved through links, an
 * open or create gives out a handle that leads to a name and a read position, and later calls go
 * from the handle to the name to its bytes in files. An injected fault on a file leaves its number
 * in lastNumber_, to be fetched right after the failed call, since a successful call does not
 * reset it. Except for the console, a handle that was never opened or is already closed makes
 * open_.at throw.
 */
#include "support/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace tamro::test {

namespace {

constexpr int FileNotFound = 2, TooManyOpenFiles = 4, ShortWrite = 101;

}  // namespace

// Links are followed for one step only: a link to a link gives the second link's name.
std::string MemoryPlatform::target(const std::string& name) const {
    const auto link = links.find(name);
    return link == links.end() ? name : link->second;
}

platform::FileHandle MemoryPlatform::openInput(const char* typed, platform::Access access) {
    const std::string name = target(typed);
    // The order of the checks decides which number a test sees when it sets several faults: a lack
    // of descriptors hides all the others.
    if (noFreeDescriptor) {
        lastNumber_ = TooManyOpenFiles;
        return platform::NoFile;
    }
    // Looked up by the name as typed, not by its target, so a fault on a link leaves the file open
    // to its own name. It comes before the search in files, so the name need not exist there.
    if (const auto fault = failOpen.find(typed); fault != failOpen.end()) {
        lastNumber_ = fault->second;
        return platform::NoFile;
    }
    if (files.count(name) == 0) {
        lastNumber_ = FileNotFound;
        return platform::NoFile;
    }
    if (const auto fault = failReadWrite.find(name);
        fault != failReadWrite.end() && access == platform::Access::ReadWrite) {
        lastNumber_ = fault->second;
        return platform::NoFile;
    }
    return opened(name);
}

platform::FileHandle MemoryPlatform::createOutput(const char* typed) {
    const std::string name = target(typed);
    if (noFreeDescriptor) {
        lastNumber_ = TooManyOpenFiles;
        return platform::NoFile;
    }
    if (const auto fault = failCreate.find(name); fault != failCreate.end()) {
        lastNumber_ = fault->second;
        return platform::NoFile;
    }
    // Reached only after the fault checks, so a refused create leaves the old contents in place. A
    // file that is never written to stays behind empty.
    files[name].clear();  // created, or truncated
    return opened(name);
}

platform::FileHandle MemoryPlatform::opened(const std::string& name) {
    // Handles count up and are not given out again, so a closed one cannot reach a later file. Two
    // opens of one name share its bytes but have a position each.
    open_[next_] = Open{name, 0};
    mostOpen = std::max(mostOpen, open_.size());
    return next_++;
}

platform::IoResult MemoryPlatform::readBytes(platform::FileHandle file, void* data, std::size_t size) {
    Open& f = open_.at(file);
    const std::string& bytes = files.at(f.name);
    // Of 10 bytes with the position at 8, a request for 4 gets 2, and the next gets 0. Testing for
    // the end first keeps the unsigned subtraction from wrapping.
    const std::size_t got = f.position >= bytes.size() ? 0 : std::min(size, bytes.size() - f.position);
    std::memcpy(data, bytes.data() + f.position, got);
    f.position += got;
    return static_cast<platform::IoResult>(got);
}

platform::IoResult MemoryPlatform::writeBytes(platform::FileHandle file, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // The console has no entry in open_, so it must be handled before the lookup; its writes are
    // not listed in writes.
    if (file == Console) {
        // With the limit at 10 and 8 bytes already there, a write of 5 stores 2 and returns 2.
        if (consoleFailsAt && console.size() + size > *consoleFailsAt) {
            const std::size_t room = *consoleFailsAt > console.size() ? *consoleFailsAt - console.size() : 0;
            console.append(bytes, room);
            return static_cast<platform::IoResult>(room);
        }
        console.append(bytes, size);
        return static_cast<platform::IoResult>(size);
    }
    Open& f = open_.at(file);
    std::string& stored = files[f.name];
    // Every file write returns through this, so refused writes are listed too.
    const auto record = [&](long taken) {
        writes.push_back({f.name, static_cast<long>(size), taken});
        return static_cast<platform::IoResult>(taken);
    };
    // With at = 100 and 90 bytes stored, a write of 10 succeeds. A write of 20 stores nothing and
    // returns -1 if number is set; with number 0 it stores 10 and returns 10, and the next write
    // is refused.
    if (failWrite && failWrite->file == f.name && stored.size() + size > failWrite->at) {
        const std::size_t room = failWrite->at > stored.size() ? failWrite->at - stored.size() : 0;
        // Nothing taken is a refusal, as a full disk's write at its end is.
        if (failWrite->number != 0 || room == 0) {
            lastNumber_ = failWrite->number != 0 ? failWrite->number : ShortWrite;
            return record(-1);
        }
        stored.append(bytes, room);
        return record(static_cast<long>(room));
    }
    stored.append(bytes, size);
    return record(static_cast<long>(size));
}

int MemoryPlatform::closeFile(platform::FileHandle file) {
    const std::string name = open_.at(file).name;
    // The handle is gone before the fault is looked up, so a failed close still lowers openCount
    // and appears in closed.
    open_.erase(file);
    closed.push_back(name);
    if (const auto fault = failClose.find(name); fault != failClose.end()) {
        lastNumber_ = fault->second;
        return -1;
    }
    return 0;
}

int MemoryPlatform::fileKind(platform::FileHandle file, platform::FileKind& kind) {
    // Console is compared first because open_.at would throw for it.
    const bool device = file == Console || devices.count(open_.at(file).name) > 0;
    kind.regular = !device;
    kind.characterDevice = device;
    kind.size = file == Console ? 0 : files.at(open_.at(file).name).size();
    return 0;
}

// One name, one file: its id is given when the name is first seen.
int MemoryPlatform::fileId(platform::FileHandle file, platform::FileId& id) {
    return pathId(open_.at(file).name.c_str(), id);
}

int MemoryPlatform::pathId(const char* typed, platform::FileId& id) {
    const std::string name = target(typed);
    if (files.count(name) == 0) return -1;
    // emplace keeps an entry that is already there, so a name gets the same number each time, and
    // a link gets that of its target. Nothing is removed from ids_, so size + 1 is always unused.
    const auto [it, added] = ids_.emplace(name, ids_.size() + 1);
    id = platform::FileId{1, it->second};
    return 0;
}

platform::StandardOutput MemoryPlatform::openStandardOutput() {
    return noConsole ? platform::StandardOutput{platform::NoFile, false} : platform::StandardOutput{Console, true};
}

namespace {

// "maps" and "maps/" are one folder.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

bool MemoryPlatform::isFolder(const char* name) {
    std::string folder = name;
    // The slash keeps "map" from matching "maps/e1m1.map". Folders exist only through the files
    // below them, so an empty folder cannot be shown.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const auto& [file, bytes] : files) {
        if (file.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
}

std::vector<std::string> MemoryPlatform::regularFileNames(const std::string& directory) {
    const std::string folder = directory.empty() || directory.back() == '/' ? directory : directory + '/';
    std::vector<std::string> names;
    const auto list = [&](const std::string& name) {
        // Comparing whole folders leaves out deeper files: "maps/old/a" is not listed for "maps/".
        // Files come first and links after them, so the list as a whole is not sorted.
        if (folderOf(name) == folder) names.push_back(name.substr(folder.size()));
    };
    for (const auto& [name, bytes] : files) list(name);
    for (const auto& [name, to] : links) list(name);
    return names;
}

int runOn(MemoryPlatform& disk, int (*entry)(int, char**), const std::vector<std::string>& args) {
    const platform::UsePlatform scope(disk);
    std::vector<std::string> words{"tamro"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must not grow after this point. The closing null is not
    // counted in the argument count.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(words.size()), argv.data());
}

}  // namespace tamro::test
