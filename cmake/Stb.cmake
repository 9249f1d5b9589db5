# stb_image, from Debian's libstb-dev: one header, compiled into the wad
# library (src/wad/stb_decoder.cpp), so that no build links a library of it.
# The folder of stb's headers alone goes on the include path (never the
# host's /usr/include, which would shadow a cross compiler's own headers);
# a cross build takes the host's copy: it is the same C for every target.
find_path(TAMRO_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TAMRO_STB_DIR)
  message(FATAL_ERROR "stb_image.h not found in /usr/include/stb: install libstb-dev (scripts/deps)")
endif()

# Its licence, as the header's end gives it, for what ships tamro-wad: the
# zip's third-party/stb/ and the Debian package's copyright file.
file(READ ${TAMRO_STB_DIR}/stb_image.h tamro_stb_text)
string(FIND "${tamro_stb_text}" "This software is available under 2 licenses" tamro_stb_at)
if(tamro_stb_at LESS 0)
  message(FATAL_ERROR "no licence at the end of ${TAMRO_STB_DIR}/stb_image.h")
endif()
string(SUBSTRING "${tamro_stb_text}" ${tamro_stb_at} -1 tamro_stb_license)
string(REGEX REPLACE "-+\n\*/[ \n]*$" "" tamro_stb_license "${tamro_stb_license}")
string(REGEX MATCH "stb_image - v[0-9.]+" tamro_stb_version "${tamro_stb_text}")
set(TAMRO_STB_NOTICE "${tamro_stb_version} and stb_image_write, from Debian's libstb-dev, are
compiled into tamro-wad (reading PNG, TGA, BMP and JPEG images) and
tamro-view (writing PNG pictures). Their licence:

${tamro_stb_license}")
unset(tamro_stb_text)
