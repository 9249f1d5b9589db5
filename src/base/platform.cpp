// The seam: each platform call goes to the current Platform, the system's
// own unless a test has put its double in place.
#include "base/directory.h"
#include "base/os_error.h"
#include "base/platform_io.h"
#include "base/platform_system.h"

namespace tamro {

namespace platform {

namespace {

// Forwards each call unchanged to the function of the same name in platform::system. The system::
// in front is needed: without it the name would find the member itself, and the call would recurse
// without end.
class SystemPlatform final : public Platform {
public:
    FileHandle openInput(const char* name, Access access) override { return system::openInput(name, access); }
    FileHandle createOutput(const char* name) override { return system::createOutput(name); }
    IoResult readBytes(FileHandle file, void* data, std::size_t size) override {
        return system::readBytes(file, data, size);
    }
    IoResult writeBytes(FileHandle file, const void* data, std::size_t size) override {
        return system::writeBytes(file, data, size);
    }
    int closeFile(FileHandle file) override { return system::closeFile(file); }
    int fileKind(FileHandle file, FileKind& kind) override { return system::fileKind(file, kind); }
    int fileId(FileHandle file, FileId& id) override { return system::fileId(file, id); }
    int pathId(const char* name, FileId& id) override { return system::pathId(name, id); }
    bool isFolder(const char* name) override { return system::isFolder(name); }
    bool writable(const char* name) override { return system::writable(name); }
    StandardOutput openStandardOutput() override { return system::openStandardOutput(); }
    void endOnInterrupt(int status) override { system::endOnInterrupt(status); }
    std::vector<std::string> regularFileNames(const std::string& directory) override {
        return system::regularFileNames(directory);
    }
    int lastFailureNumber() override { return system::lastFailureNumber(); }
    int openFailureNumber(const std::string& path) override { return system::openFailureNumber(path); }
};

SystemPlatform systemPlatform;
// Never null: it starts at the system's own platform and is changed only by UsePlatform, which
// takes a reference. It is a plain pointer without a lock, so swap it only while no other thread
// makes platform calls.
Platform* active = &systemPlatform;

}  // namespace

Platform& current() { return *active; }

// The initialiser saves the current platform before the body replaces it; the other order would
// lose it. Only the address is kept, so the double must outlive this object.
UsePlatform::UsePlatform(Platform& stand) : previous_(active) { active = &stand; }
// Nested uses must end in reverse order: with A and then B in place, ending B brings back A, and
// ending A brings back the platform before it.
UsePlatform::~UsePlatform() { active = previous_; }

// These functions read the pointer at each call, so a swap takes effect from the next one. A file
// opened before a swap is therefore read and closed through the new platform, which must know its
// handle.
FileHandle openInput(const char* name, Access access) { return active->openInput(name, access); }
FileHandle createOutput(const char* name) { return active->createOutput(name); }
IoResult readBytes(FileHandle file, void* data, std::size_t size) { return active->readBytes(file, data, size); }
IoResult writeBytes(FileHandle file, const void* data, std::size_t size) {
    return active->writeBytes(file, data, size);
}
int closeFile(FileHandle file) { return active->closeFile(file); }
int fileKind(FileHandle file, FileKind& kind) { return active->fileKind(file, kind); }
int fileId(FileHandle file, FileId& id) { return active->fileId(file, id); }
int pathId(const char* name, FileId& id) { return active->pathId(name, id); }
bool isFolder(const char* name) { return active->isFolder(name); }
bool writable(const char* name) { return active->writable(name); }
StandardOutput openStandardOutput() { return active->openStandardOutput(); }
void endOnInterrupt(int status) { active->endOnInterrupt(status); }

}  // namespace platform

// With the system's platform in place, the call passes through SystemPlatform to
// system::regularFileNames, which does the listing.
std::vector<std::string> regularFileNames(const std::string& directory) {
    return platform::current().regularFileNames(directory);
}

// Ask straight after the failed call and under the same platform, since a later call may replace
// the reason it left behind.
int lastFailureNumber() { return platform::current().lastFailureNumber(); }

int openFailureNumber(const std::string& path) { return platform::current().openFailureNumber(path); }

}  // namespace tamro
