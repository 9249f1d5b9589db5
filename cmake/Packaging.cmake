# Install rules, the Debian package and the test of the installed program.
#
#   cmake --install <build> [--prefix DIR]   bin/tamro, bin/tamro-check,
#                                            share/man/man1/tamro.1[.gz], tamro-check.1[.gz],
#                                            share/man/man5/tamro.5[.gz],
#                                            share/doc/tamro/README.md
#   cd <build> && cpack -G DEB               tamro_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS tamro tamro-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants manual pages compressed; gzip -n keeps the file the same from
# build to build. They are made when CMake configures (again whenever a page
# changes), so an install needs no build target beyond the programs. Where
# there is no gzip the pages are installed as they are.
find_program(TAMRO_GZIP gzip)
foreach(page tamro.1 tamro.5 tamro-check.1)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(tamro_man_page ${CMAKE_CURRENT_SOURCE_DIR}/${page})
  if(TAMRO_GZIP AND NOT WIN32)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tamro_man_page})
    execute_process(COMMAND ${TAMRO_GZIP} -9 -n -c ${tamro_man_page}
                    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
                    RESULT_VARIABLE tamro_gzip_status)
    if(tamro_gzip_status EQUAL 0)
      set(tamro_man_page ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    endif()
  endif()
  install(FILES ${tamro_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Debian package ------------------------------------------------------------
set(CPACK_PACKAGE_NAME tamro)
set(CPACK_PACKAGE_VENDOR "TAMRO developers")
set(CPACK_PACKAGE_CONTACT "TAMRO developers" CACHE STRING
    "Maintainer field of the Debian package: \"Name <address>\"")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert box-brush levels into text map files for Quake-family compilers")
# CPack puts the summary on the first line and indents the rest itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"tamro reads a level stored as two binary record files, NAME.k_b (box
brushes) and NAME.k_e (entities), and writes it as a text .map file in the
brush-and-entity format of the Quake family of level compilers, so that the
level opens in map editors and builds with map compilers. Every brush is a
rotated box; its corner coordinates are computed bit for bit the same on
every platform.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tamro)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The runtime libraries (libmpfr6, libstdc++6, libc6 for a dynamically linked
# tamro, configured with -DTAMRO_STATIC=OFF; none for a static one) are read
# from the binary by dpkg-shlibdeps; without that tool they are named here.
find_program(TAMRO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAMRO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT TAMRO_STATIC_EXE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpfr6, libgmp10, libstdc++6, libc6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)

# --- the installed program -------------------------------------------------------
if(TAMRO_TESTS)
  add_test(NAME install_runs_example
    COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DCONFIG=$<CONFIG>
            -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -DBUILD_BINARY=$<TARGET_FILE:tamro>
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install_check
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.cmake)
  set_tests_properties(install_runs_example PROPERTIES TIMEOUT 120)
endif()
