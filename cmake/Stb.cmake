# stb_image, from Debian's libstb-dev: one header, compiled into the wad
# library (src/wad/stb_decoder.cpp), so that no build links a library of it.
# A cross build takes the host's header: it is the same C for every target.
find_path(TAMRO_STB_INCLUDE stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT TAMRO_STB_INCLUDE)
  message(FATAL_ERROR "stb/stb_image.h not found: install libstb-dev (scripts/deps)")
endif()
