/*
 * Gathers output in a small buffer: append fills it, and handOver passes it to the platform and
 * empties it. A full buffer is handed over at once, so between successful calls used_ stays below
 * the buffer size. A caller must end with close, since the destructor drops what is still
 * buffered, and must write nothing afterwards.
 */
#include "mapout/map_file.h"

#include <cstring>

#include "base/fatal.h"
#include "base/platform_io.h"

namespace tamro {

MapFile::MapFile(const std::string& name) {
    file_ = platform::current().createOutput(name.c_str());
    if (file_ == platform::NoFile) fatalError(platform::current().openFailureNumber(name), Site::MapCreate);
    platform::FileKind kind;
    // A failed query counts as no device, and kind is then not looked at.
    device_ = platform::current().fileKind(file_, kind) == 0 && kind.characterDevice;
}

MapFile::~MapFile() {
    if (file_ != platform::NoFile) platform::current().closeFile(file_);
}

void MapFile::writeLine(std::string_view line) {
    append(line);
    append("\r\n");
    // A 126-byte line plus CR LF fills an empty buffer exactly and append has already handed it
    // over; the test on used_ avoids an empty write.
    if (device_ && used_ > 0) {
        if (const int number = handOver(); number != 0) fatalError(number, Site::MapWrite);
    }
}

void MapFile::writeLines(std::string_view lines) {
    if (!device_) {
        append(lines);
        return;
    }
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        // A last piece without a line feed is taken whole, so the loop still ends.
        const std::size_t size = end == std::string_view::npos ? lines.size() : end + 1;
        append(lines.substr(0, size));
        if (used_ > 0) {
            if (const int number = handOver(); number != 0) fatalError(number, Site::MapWrite);
        }
        lines.remove_prefix(size);
    }
}

void MapFile::append(std::string_view bytes) {
    // An exact fit must take the loop below, which hands over the full buffer: with 100 bytes
    // used, 27 more are copied here, 28 are not.
    if (bytes.size() < buffer_.size() - used_) {  // fits with room to spare: no hand-over
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return;
    }
    while (!bytes.empty()) {
        const std::size_t room = buffer_.size() - used_;
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        std::memcpy(buffer_.data() + used_, bytes.data(), take);
        used_ += take;
        bytes.remove_prefix(take);
        if (used_ == buffer_.size()) {
            if (const int number = handOver(); number != 0) fatalError(number, Site::MapWrite);
        }
    }
}

int MapFile::handOver() {
    const platform::IoResult written = platform::current().writeBytes(file_, buffer_.data(), used_);
    if (written < 0) return platform::current().lastFailureNumber();
    // Compared before used_ is reset, which would lose the requested size.
    const bool whole = static_cast<std::size_t>(written) == used_;
    used_ = 0;  // what did not fit is lost with the run
    return whole ? 0 : errnum::ShortWrite;
}

void MapFile::close() {
    // The close is carried out even when the last hand-over failed; a failed
    // close is the number reported, else the failed hand-over.
    const int handOverNumber = used_ > 0 ? handOver() : 0;
    const platform::FileHandle file = file_;
    // Cleared before the close is tried, so that an error raised below cannot make the destructor
    // close the handle again.
    file_ = platform::NoFile;
    if (platform::current().closeFile(file) != 0) fatalError(platform::current().lastFailureNumber(), Site::MapClose);
    if (handOverNumber != 0) fatalError(handOverNumber, Site::MapWrite);
}

}  // namespace tamro
