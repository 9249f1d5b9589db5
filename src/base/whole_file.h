// A file written whole by a companion (a texture file, a drawing, a page):
// created afresh, handed over in pieces, closed; each call checked, every
// failure a fatal error at the file's own sites.
#pragma once

#include <string>
#include <string_view>

#include "base/fatal.h"

namespace tamro {

struct WholeFileSites {
    Site create, write, close;
};

void writeWholeFile(const std::string& name, std::string_view bytes, const WholeFileSites& sites);

struct ReadSites {
    Site open, read, close;
};

// A file a companion reads whole (the entity definitions), opened for
// reading only; each call checked, every failure a fatal error.
std::string readWholeFile(const std::string& name, const ReadSites& sites);

}  // namespace tamro
