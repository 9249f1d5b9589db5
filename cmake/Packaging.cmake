# Install rules, the packages and the test of the installed program.
#
#   cmake --install <build> [--prefix DIR]   bin/{tamro,tamro-check,tamro-wad,tamro-view},
#                                            share/man/man1/{tamro,tamro-check,tamro-wad,tamro-view}.1[.gz],
#                                            share/man/man5/tamro.5[.gz],
#                                            share/doc/tamro/{README.md,LICENSE,copyright,changelog.gz}
#   cd <build> && cpack -G DEB               tamro_<version>_<arch>.deb
#
# For Windows (cmake/mingw-w64.cmake) the layout is flat, as a zip for
# unpacking anywhere wants it, and every text file in it has CR LF line ends
# and a .txt name, as Windows' own tools expect:
#
#   cmake --install <build> [--prefix DIR]   tamro.exe, tamro-check.exe, tamro-wad.exe,
#                                            tamro-view.exe, README.txt (windows/README.txt),
#                                            tamro.txt, tamro-check.txt, tamro-wad.txt, tamro-view.txt,
#                                            tamro-level-files.txt (the manual pages as
#                                            plain text), LICENSE.txt, third-party/
#   cd <build> && cpack                      tamro-<version>-win64.zip
include(GNUInstallDirs)

if(WIN32)
  set(tamro_bin_dir .)
  set(tamro_doc_dir .)
else()
  set(tamro_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(tamro_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS tamro tamro-check tamro-wad tamro-view RUNTIME DESTINATION ${tamro_bin_dir})
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION ${tamro_doc_dir})
endif()
set(tamro_license ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tamro_license})

# The manual pages: the programs' own and that of the level files.
set(tamro_man_pages tamro.1 tamro-check.1 tamro-wad.1 tamro-view.1 tamro.5)
foreach(page IN LISTS tamro_man_pages)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page})
endforeach()

if(WIN32)
  # A text file for Windows users: CR LF line ends, into the build folder.
  function(tamro_windows_text source destination)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${destination} "${text}")
  endfunction()
  set(tamro_windows_text_dir ${CMAKE_CURRENT_BINARY_DIR}/windows-text)
  file(REMOVE_RECURSE ${tamro_windows_text_dir})

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt)
  tamro_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt ${tamro_windows_text_dir}/README.txt)
  tamro_windows_text(${tamro_license} ${tamro_windows_text_dir}/LICENSE.txt)
  install(FILES ${tamro_windows_text_dir}/README.txt ${tamro_windows_text_dir}/LICENSE.txt DESTINATION .)

  # Windows has no man: each page goes along as the text that man would show,
  # tamro.txt, tamro-check.txt, tamro-wad.txt and tamro-level-files.txt, in
  # the pages' Windows wording (-dOS=windows).
  find_program(TAMRO_GROFF groff)
  foreach(page IN LISTS tamro_man_pages)
    string(REGEX REPLACE "\\.1$" "" text_name ${page})
    string(REGEX REPLACE "\\.5$" "-level-files" text_name ${text_name})
    set(tamro_man_text ${CMAKE_CURRENT_BINARY_DIR}/${text_name}.lf.txt)
    set(tamro_groff_status "no groff")
    if(TAMRO_GROFF)
      # -P-cbou: no escape sequences and no overstriking, only the characters.
      execute_process(COMMAND ${TAMRO_GROFF} -man -Tascii -P-cbou -dOS=windows ${CMAKE_CURRENT_SOURCE_DIR}/${page}
                      OUTPUT_FILE ${tamro_man_text} RESULT_VARIABLE tamro_groff_status)
    endif()
    if(tamro_groff_status EQUAL 0)
      tamro_windows_text(${tamro_man_text} ${tamro_windows_text_dir}/${text_name}.txt)
      install(FILES ${tamro_windows_text_dir}/${text_name}.txt DESTINATION .)
    else()
      message(WARNING "${text_name}.txt is left out of the Windows package: ${tamro_groff_status} (groff-base)")
    endif()
  endforeach()

  # GMP and MPFR are linked into tamro.exe, so their licences go with it.
  set(tamro_default_notices "")
  if(TAMRO_WINDOWS_DEPS AND EXISTS ${TAMRO_WINDOWS_DEPS}/share/tamro-third-party)
    set(tamro_default_notices ${TAMRO_WINDOWS_DEPS}/share/tamro-third-party)
  endif()
  set(TAMRO_THIRD_PARTY_NOTICES "${tamro_default_notices}" CACHE PATH
      "Licence texts and sources of the libraries linked into tamro.exe (scripts/windows-deps)")
  # A build configured again with other libraries takes their texts, not
  # those of the libraries it was first configured with.
  if(tamro_default_notices AND NOT TAMRO_THIRD_PARTY_NOTICES STREQUAL tamro_default_notices
     AND TAMRO_THIRD_PARTY_NOTICES MATCHES "/share/tamro-third-party$")
    set(TAMRO_THIRD_PARTY_NOTICES "${tamro_default_notices}" CACHE PATH
        "Licence texts and sources of the libraries linked into tamro.exe (scripts/windows-deps)" FORCE)
  endif()
  # stb_image and stb_image_write are compiled into the programs wherever they are built.
  file(WRITE ${tamro_windows_text_dir}/stb.txt "${TAMRO_STB_NOTICE}")
  tamro_windows_text(${tamro_windows_text_dir}/stb.txt ${tamro_windows_text_dir}/third-party/stb/LICENSE.txt)
  install(FILES ${tamro_windows_text_dir}/third-party/stb/LICENSE.txt DESTINATION third-party/stb)
  if(TAMRO_THIRD_PARTY_NOTICES)
    # Each with a .txt name: COPYING becomes COPYING.txt.
    file(GLOB_RECURSE tamro_notices RELATIVE ${TAMRO_THIRD_PARTY_NOTICES} ${TAMRO_THIRD_PARTY_NOTICES}/*)
    foreach(notice IN LISTS tamro_notices)
      set(text_name ${notice})
      if(NOT text_name MATCHES "\\.txt$")
        set(text_name ${text_name}.txt)
      endif()
      tamro_windows_text(${TAMRO_THIRD_PARTY_NOTICES}/${notice} ${tamro_windows_text_dir}/third-party/${text_name})
    endforeach()
    install(DIRECTORY ${tamro_windows_text_dir}/third-party/ DESTINATION third-party)
  elseif(TAMRO_STATIC_EXE)
    message(WARNING "no licence texts for the GMP and MPFR inside tamro.exe: "
                    "set TAMRO_THIRD_PARTY_NOTICES (scripts/windows-deps makes them)")
  endif()
else()
  # Debian wants manual pages compressed; gzip -n keeps the file the same from
  # build to build. They are made when CMake configures (again whenever a page
  # changes), so an install needs no build target beyond the programs. Where
  # there is no gzip the pages are installed as they are.
  find_program(TAMRO_GZIP gzip)
  # The checks configure a build again while the suite runs in it (the
  # install test reads these files): a file is replaced only when its text
  # changes, so that it is never seen half written.
  function(tamro_replace_if_changed made destination)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${made} ${destination})
    file(REMOVE ${made})
  endfunction()
  foreach(page IN LISTS tamro_man_pages)
    string(REGEX MATCH "[0-9]$" section ${page})
    set(tamro_man_page ${CMAKE_CURRENT_SOURCE_DIR}/${page})
    if(TAMRO_GZIP)
      execute_process(COMMAND ${TAMRO_GZIP} -9 -n -c ${tamro_man_page}
                      OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz.made RESULT_VARIABLE tamro_gzip_status)
      if(tamro_gzip_status EQUAL 0)
        tamro_replace_if_changed(${CMAKE_CURRENT_BINARY_DIR}/${page}.gz.made ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
        set(tamro_man_page ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
      else()
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz.made)
      endif()
    endif()
    install(FILES ${tamro_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  install(FILES ${tamro_license} DESTINATION ${tamro_doc_dir})

  # Debian's copyright file: who holds the copyright and under which licence,
  # with the licence text of LICENSE after it, indented by four spaces.
  file(STRINGS ${tamro_license} tamro_license_lines)
  set(tamro_license_body "")
  foreach(line IN LISTS tamro_license_lines)
    if(line STREQUAL "")
      string(APPEND tamro_license_body "\n")
    else()
      string(APPEND tamro_license_body "    ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n" "\n    " tamro_stb_indented "    ${TAMRO_STB_NOTICE}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright.made
"tamro: converts box-brush levels into text map files.

Copyright: 2026 TAMRO developers
License: MIT (called Expat in Debian)

${tamro_license_body}
stb_image and stb_image_write (compiled into tamro-wad and tamro-view):

Copyright: Sean Barrett
License: public-domain or Expat

${tamro_stb_indented}")
  tamro_replace_if_changed(${CMAKE_CURRENT_BINARY_DIR}/copyright.made ${CMAKE_CURRENT_BINARY_DIR}/copyright)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${tamro_doc_dir})

  # The changelog of a native Debian package, compressed as Debian wants it.
  set(tamro_changelog ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tamro_changelog})
  if(TAMRO_GZIP)
    execute_process(COMMAND ${TAMRO_GZIP} -9 -n -c ${tamro_changelog}
                    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz.made)
    tamro_replace_if_changed(${CMAKE_CURRENT_BINARY_DIR}/changelog.gz.made ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${tamro_doc_dir})
  endif()
endif()

# --- packages: Debian on Linux, a zip for Windows ------------------------------
set(CPACK_PACKAGE_NAME tamro)
set(CPACK_PACKAGE_VENDOR "TAMRO developers")
set(CPACK_PACKAGE_CONTACT "TAMRO developers <developers@tamro.invalid>" CACHE STRING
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
if(WIN32)
  # The zip unpacks into tamro-<version>-win64/ with tamro.exe at its top.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The release build is linked with -s already (cmake/mingw-w64.cmake): the
  # zip holds the very tamro.exe that was built and tested.
  set(CPACK_STRIP_FILES OFF)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)

# --- the installed program -------------------------------------------------------
if(TAMRO_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install_runs_example
    COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DCONFIG=$<CONFIG>
            -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -DBUILD_BINARY=$<TARGET_FILE:tamro>
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install_check
            -DTARGET_WINDOWS=$<BOOL:${WIN32}>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.cmake)
  set_tests_properties(install_runs_example PROPERTIES TIMEOUT 120)
endif()
