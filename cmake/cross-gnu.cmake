# Cross build with a Debian GNU cross compiler, linked statically so that the
# program runs under qemu-user without a target root file system.
#
#   TAMRO_CROSS_TRIPLE     the compilers' prefix: aarch64-linux-gnu, i686-linux-gnu, ...
#   TAMRO_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR: aarch64, i686, s390x, ...
#   TAMRO_CROSS_ROOT       a directory holding usr/include and usr/lib/<multiarch>
#                          with the target's GMP and MPFR (headers and static libraries)
#   TAMRO_CROSS_MULTIARCH  the Debian multiarch name: aarch64-linux-gnu, i386-linux-gnu, ...
#   TAMRO_CROSS_EMULATOR   the qemu-user program that runs the target's programs
#                          where this machine cannot (CMakeLists.txt tries)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  TAMRO_CROSS_TRIPLE TAMRO_CROSS_PROCESSOR TAMRO_CROSS_ROOT TAMRO_CROSS_MULTIARCH)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TAMRO_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${TAMRO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TAMRO_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TAMRO_CROSS_MULTIARCH})

# Headers and libraries come from the target's directories only, never the host's.
set(CMAKE_FIND_ROOT_PATH ${TAMRO_CROSS_ROOT} /usr/${TAMRO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# gmp.h differs per target and lives in the multiarch include directory.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${TAMRO_CROSS_ROOT}/usr/include/${TAMRO_CROSS_MULTIARCH}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
