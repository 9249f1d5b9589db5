// Texture names as a map compiler reads them from a face line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamro {

// The bytes a map compiler's tokenizer takes for white space: 32 and below,
// and 128 and above (it reads bytes as signed characters).
constexpr bool isCompilerBlank(unsigned char byte) { return byte <= 32 || byte >= 128; }

// Why a map compiler cannot use `name` as a texture name as written (it
// stops, reads another name, or finds a folder), or nullopt when it can.
// The length limit is apart: textureLengthProblem.
std::optional<std::string> textureNameProblem(std::string_view name);

// "texture name of N bytes: ..." for a name longer than a compiler's
// texture table holds, or nullopt.
std::optional<std::string> textureLengthProblem(std::string_view name);

}  // namespace tamro
