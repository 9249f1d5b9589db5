# stb_image, from Debian's libstb-dev: one header, compiled into the wad
# library (src/wad/stb_decoder.cpp), so that no build links a library of it.
# The folder of stb's headers alone goes on the include path (never the
# host's /usr/include, which would shadow a cross compiler's own headers);
# a cross build takes the host's copy: it is the same C for every target.
find_path(TAMRO_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TAMRO_STB_DIR)
  message(FATAL_ERROR "stb_image.h not found in /usr/include/stb: install libstb-dev (scripts/deps)")
endif()
