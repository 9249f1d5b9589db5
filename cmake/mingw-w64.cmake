# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, linked
# statically so that tamro.exe needs no DLL beyond those of Windows itself.
#
#   TAMRO_WINDOWS_DEPS     the prefix holding include/ and lib/ with GMP and MPFR
#                          built for x86_64-w64-mingw32 (scripts/windows-deps)
#   TAMRO_WINDOWS_THREADS  win32 (the default, what ships) or posix: the thread
#                          model of the compilers; GoogleTest needs std::mutex,
#                          which only the posix model has in this GCC
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMRO_WINDOWS_DEPS TAMRO_WINDOWS_THREADS)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tamro_mingw x86_64-w64-mingw32)

# Debian ships two thread models; the win32 one needs no winpthread DLL or
# archive, and tamro starts no threads. The plain names follow whichever model
# update-alternatives chose.
if(NOT TAMRO_WINDOWS_THREADS)
  set(TAMRO_WINDOWS_THREADS win32)
endif()
find_program(CMAKE_CXX_COMPILER NAMES ${tamro_mingw}-g++-${TAMRO_WINDOWS_THREADS} ${tamro_mingw}-g++)
find_program(CMAKE_C_COMPILER NAMES ${tamro_mingw}-gcc-${TAMRO_WINDOWS_THREADS} ${tamro_mingw}-gcc)
set(CMAKE_RC_COMPILER ${tamro_mingw}-windres)

# Headers and libraries come from the target's directories only, never the host's.
set(CMAKE_FIND_ROOT_PATH ${TAMRO_WINDOWS_DEPS} /usr/${tamro_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# -static alone would still leave libgcc and libstdc++ to their DLLs when the
# compiler was built to prefer them. Without the link time in its header, the
# same sources and libraries give the same tamro.exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# A release tamro.exe goes into the zip as it was built and tested, so it is
# stripped when linked rather than by CPack.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
