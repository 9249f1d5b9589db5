# MPFR and GMP for the sine and cosine: the interface target tamro_mpfr.
# With TAMRO_LINK_STATIC set, the static archives are taken when they link
# both into a static executable and into the (position-independent) tests;
# TAMRO_STATIC_EXE then tells the caller to link tamro with -static.
find_path(MPFR_INCLUDE_DIR mpfr.h REQUIRED)
find_library(MPFR_LIBRARY mpfr REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)

set(TAMRO_STATIC_EXE OFF)
if(TAMRO_LINK_STATIC)
  find_library(MPFR_STATIC_LIBRARY NAMES libmpfr.a)
  find_library(GMP_STATIC_LIBRARY NAMES libgmp.a)
  if(MPFR_STATIC_LIBRARY AND GMP_STATIC_LIBRARY)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_INCLUDES ${MPFR_INCLUDE_DIR})
    set(CMAKE_REQUIRED_LIBRARIES ${MPFR_STATIC_LIBRARY} ${GMP_STATIC_LIBRARY})
    set(tamro_mpfr_probe "#include <mpfr.h>
int main() { mpfr_t x; mpfr_init2(x, 64); mpfr_set_ui(x, 1, MPFR_RNDN); mpfr_sin(x, x, MPFR_RNDN);
  const int sign = mpfr_sgn(x); mpfr_clear(x); return sign - 1; }")
    check_cxx_source_compiles("${tamro_mpfr_probe}" TAMRO_CAN_LINK_MPFR_ARCHIVES)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("${tamro_mpfr_probe}" TAMRO_CAN_LINK_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    unset(CMAKE_REQUIRED_LIBRARIES)
    unset(CMAKE_REQUIRED_INCLUDES)
    if(TAMRO_CAN_LINK_MPFR_ARCHIVES AND TAMRO_CAN_LINK_STATIC)
      set(TAMRO_STATIC_EXE ON)
      set(MPFR_LIBRARY ${MPFR_STATIC_LIBRARY})
      set(GMP_LIBRARY ${GMP_STATIC_LIBRARY})
    endif()
  endif()
endif()

add_library(tamro_mpfr INTERFACE)
target_include_directories(tamro_mpfr INTERFACE ${MPFR_INCLUDE_DIR})
target_link_libraries(tamro_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
