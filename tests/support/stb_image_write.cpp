// The image writer's one compiled copy, for the tests' image files; its
// own C, compiled without our warnings (tests/CMakeLists.txt).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
