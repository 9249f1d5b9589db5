// The map file on its way out: created afresh, written through one 128-byte
// buffer that is handed to the file system each time it is full and once at
// the close (every line end, when the file is a character device). Each
// hand-over is checked; a failure is a fatal error and leaves on disk exactly
// what had reached the file system. A file left open by a failure is closed
// when the MapFile goes, without a further hand-over.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/platform_io.h"

namespace tamro {

inline constexpr std::size_t MapBufferSize = 128;

class MapFile {
public:
    // Creates or truncates `name`; fatal error with the platform's number.
    explicit MapFile(const std::string& name);
    ~MapFile();
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    // The line followed by CR LF.
    void writeLine(std::string_view line);

    // Whole lines, each already ending in CR LF: the same bytes as writing
    // them one by one, and handed over line by line to a character device.
    void writeLines(std::string_view lines);

    // Hands over what is left, closes and checks the close.
    void close();

private:
    void append(std::string_view bytes);
    // Returns 0, or the error number of a failed hand-over.
    int handOver();

    platform::FileHandle file_ = platform::NoFile;
    bool device_ = false;
    std::size_t used_ = 0;
    std::array<char, MapBufferSize> buffer_{};
};

}  // namespace tamro
