// Letter case the way level names and texture names have it: A..Z and a..z
// only; every other byte, 0x80..0xFF included, is kept. No locale.
#pragma once

#include <string>
#include <string_view>

namespace tamro {

std::string lowerAscii(std::string_view text);

}  // namespace tamro
