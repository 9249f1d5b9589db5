// Texture names as a map compiler and the editor read them from a face line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamro {

// The bytes a map compiler's tokenizer takes for white space: 32 and below,
// and 128 and above (it reads bytes as signed characters).
constexpr bool isCompilerBlank(unsigned char byte) { return byte <= 32 || byte >= 128; }

// The editor's blanks are fewer: a space, a tab, a line feed and a carriage
// return; every other byte belongs to a name.
constexpr bool isEditorBlank(unsigned char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Why a map compiler cannot use `name` as a texture name as written (it
// stops, reads another name, or finds a folder), or nullopt when it can.
// The length limit is apart: textureLengthProblem.
std::optional<std::string> textureNameProblem(std::string_view name);

// "texture name of N bytes: ..." for a name longer than a compiler's
// texture table holds, or nullopt.
std::optional<std::string> textureLengthProblem(std::string_view name);

// The name a map compiler goes on with: `name` without the blanks at its
// ends, or nullopt where it stops at the face line or finds a folder.
std::optional<std::string_view> compilerTextureName(std::string_view name);

// Every finding of a brush's texture name, in order: how the compiler and
// the editor read it, then the length, folders and animation frame of the
// name the compiler goes on with.
std::vector<std::string> textureFindings(std::string_view name);

// What else a compiler reads in a name it can use: only the last part of a
// path, and a "+" name as an animation frame, which has to be a valid one.
std::vector<std::string> textureNameNotes(std::string_view name);

// The names that change the compile rather than name a picture: "origin" in
// any letter case, and names ending in "region" or "antiregion".
enum class SpecialTexture { None, Origin, Region, Antiregion };
SpecialTexture specialTexture(std::string_view name);

}  // namespace tamro
