// The library is compiled here only, with its own warnings off (it is C
// written to its own rules: src/CMakeLists.txt); its allocations go through a counter, so that
// a compressed stream that unpacks without end stops at the bound.
#include "wad/stb_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::size_t allocated = 0;  // bytes the library holds now

// Each block carries its size in front, so that a free knows what it gives back.
constexpr std::size_t Front = 16;

void* countedMalloc(std::size_t size) {
    if (size > tamro::MaxDecodeBytes - allocated) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + Front));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    allocated += size;
    return block + Front;
}

void countedFree(void* data) {
    if (data == nullptr) return;
    auto* block = static_cast<unsigned char*>(data) - Front;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    allocated -= size;
    std::free(block);
}

void* countedRealloc(void* data, std::size_t size) {
    if (data == nullptr) return countedMalloc(size);
    auto* block = static_cast<unsigned char*>(data) - Front;
    std::size_t old;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > tamro::MaxDecodeBytes - allocated) return nullptr;
    auto* moved = static_cast<unsigned char*>(std::realloc(block, size + Front));
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, &size, sizeof size);
    allocated = allocated - old + size;
    return moved + Front;
}

}  // namespace

#define STBI_MALLOC(size) countedMalloc(size)
#define STBI_REALLOC(data, size) countedRealloc(data, size)
#define STBI_FREE(data) countedFree(data)
#define STBI_MAX_DIMENSIONS 4096
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_PSD
#define STBI_NO_JPEG
#define STBI_NO_GIF
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_THREAD_LOCALS
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace tamro {

static_assert(STBI_MAX_DIMENSIONS == MaxImageSide);

namespace {

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A PNG without its empty picture-data chunks. They carry nothing, and the
// library copies an empty one into a buffer it has not made yet (a null
// pointer, undefined even for no bytes). Anything past a chunk that runs
// off the end is kept as it is, for the library to refuse.
std::string withoutEmptyPictureData(std::string_view bytes) {
    constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    std::string kept;
    if (bytes.substr(0, Signature.size()) != Signature) return kept;
    std::size_t at = Signature.size();
    bool dropped = false;
    kept.append(Signature);
    while (bytes.size() - at >= 8) {
        const std::uint32_t length = bigEndian32(bytes, at);
        // An empty one goes even where its check bytes are cut short.
        if (length == 0 && bytes.substr(at + 4, 4) == "IDAT") {
            dropped = true;
            at += std::min<std::size_t>(12, bytes.size() - at);
            continue;
        }
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) break;
        const std::size_t whole = std::size_t{12} + length;
        kept.append(bytes.substr(at, whole));
        at += whole;
    }
    if (!dropped) return {};
    kept.append(bytes.substr(at));
    return kept;
}

}  // namespace

ImageHeader stbImageSize(std::string_view bytes, int& width, int& height) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return ImageHeader::Unknown;
    int channels = 0;
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                              &height, &channels) != 0) {
        return ImageHeader::Read;
    }
    // The library refuses a size past its bound before the picture: say so.
    return std::strstr(stbi_failure_reason(), "Very large") != nullptr ? ImageHeader::TooLarge : ImageHeader::Unknown;
}

ImageRead stbDecode(std::string_view given) {
    const std::string cleaned = withoutEmptyPictureData(given);
    const std::string_view bytes = cleaned.empty() ? given : std::string_view(cleaned);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return {{}, stbi_failure_reason()};
    RgbaImage image{width, height, {}};
    image.rgba.assign(pixels,
                      pixels + std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    stbi_image_free(pixels);
    return {std::move(image), {}};
}

}  // namespace tamro
