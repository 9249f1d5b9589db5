// Reading the designer's files (images, texture files, a palette, a table):
// whole, up to MaxSourceBytes, each failure a reason rather than a fatal
// error, since one bad source costs one texture, not the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/platform_io.h"

namespace tamro {

inline constexpr std::size_t MaxSourceBytes = std::size_t{512} << 20;

struct SourceRead {
    std::optional<std::string> bytes;
    std::string problem;
};

// The file's bytes; `read` gets the id of each file opened, so that the
// wad is never written over one of them.
SourceRead readSourceFile(const std::string& name, std::vector<platform::FileId>& read);

// Whether `name` leads to one of the files read.
bool isReadSource(const std::vector<platform::FileId>& read, const std::string& name);

}  // namespace tamro
