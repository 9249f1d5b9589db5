# Installs the build into a scratch prefix, as a user would with
# `cmake --install <build> --prefix <dir>`, and runs the installed program on
# the shipped example level.
#
#   BUILD_DIR       the build tree to install from
#   CONFIG          its configuration (multi-config generators)
#   SOURCE_DIR      the source tree (examples/, LICENSE)
#   BUILD_BINARY    tamro in the build tree, for the reference map
#   WORK            a scratch directory, emptied first
#   TARGET_WINDOWS  true for a Windows build: the flat layout of the zip
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(run ${WORK}/run)
file(MAKE_DIRECTORY ${run})

function(fail what)
  message(FATAL_ERROR "install check: ${what}")
endfunction()

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}):\n${log}")
endif()

# What a user finds under the prefix: the Unix layout, or on Windows the flat
# one of the zip.
if(TARGET_WINDOWS)
  set(installed ${prefix}/tamro.exe)
  set(expected_files tamro.exe tamro-check.exe tamro-wad.exe tamro-view.exe README.txt LICENSE.txt)
else()
  set(installed ${prefix}/bin/tamro)
  set(expected_files bin/tamro bin/tamro-check bin/tamro-wad bin/tamro-view share/doc/tamro/README.md share/doc/tamro/LICENSE
      share/doc/tamro/copyright)
  foreach(page man1/tamro.1 man1/tamro-check.1 man1/tamro-wad.1 man1/tamro-view.1 man5/tamro.5)
    if(NOT EXISTS ${prefix}/share/man/${page}.gz AND NOT EXISTS ${prefix}/share/man/${page})
      fail("no share/man/${page} (or .gz) under the prefix; installed:\n${log}")
    endif()
  endforeach()
endif()
foreach(file IN LISTS expected_files)
  if(NOT EXISTS ${prefix}/${file})
    fail("no ${file} under the prefix; installed:\n${log}")
  endif()
endforeach()
if(NOT TARGET_WINDOWS)
  # The Debian copyright file carries the licence of LICENSE word for word,
  # each line indented by four spaces.
  file(READ ${SOURCE_DIR}/LICENSE license)
  file(READ ${prefix}/share/doc/tamro/copyright copyright)
  string(REGEX REPLACE "\n([^\n])" "\n    \\1" license_body "\n${license}")
  string(FIND "${copyright}" "${license_body}" at)
  if(at EQUAL -1 OR NOT copyright MATCHES "\nCopyright: 2026 TAMRO developers\nLicense: MIT")
    fail("share/doc/tamro/copyright is not the Debian form of LICENSE:\n${copyright}")
  endif()
endif()

# The installed program converts the example level, named as in the README.
foreach(ext k_b k_e)
  file(COPY ${SOURCE_DIR}/examples/e1m1.${ext} DESTINATION ${run})
endforeach()
# The report goes through a file: execute_process would drop the CR of each CR LF.
execute_process(COMMAND ${installed} e1m1 WORKING_DIRECTORY ${run}
                RESULT_VARIABLE status OUTPUT_FILE ${WORK}/report.txt ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("installed tamro e1m1 ended with ${status}:\n${report}${errors}")
endif()
string(ASCII 13 cr)
set(expected "TAMRO - Brannockhille${cr}\n---------------------${cr}\nE1M1.K_B: 10 brushes read.${cr}\nE1M1.K_E: 4 entities read.${cr}\nWriting: E1M1.MAP${cr}\n")
# Compared as files: file(READ) drops the CR of a CR LF as well.
file(WRITE ${WORK}/expected.txt "${expected}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/report.txt ${WORK}/expected.txt
                RESULT_VARIABLE differs)
if(differs)
  file(READ ${WORK}/report.txt report)
  fail("installed tamro e1m1 printed (CRs not shown)\n${report}\ninstead of\n${expected}")
endif()
if(NOT errors STREQUAL "")
  fail("installed tamro wrote to standard error:\n${errors}")
endif()
if(NOT EXISTS ${run}/e1m1.map)
  fail("installed tamro e1m1 wrote no e1m1.map")
endif()
file(READ ${run}/e1m1.map head LIMIT 30 HEX)
# "{" CR LF ' "classname" "worldspawn"' CR LF
if(NOT head STREQUAL "7b0d0a2022636c6173736e616d65222022776f726c64737061776e220d0a")
  fail("e1m1.map does not begin with the worldspawn entity:\n${head}")
endif()

# And it is the same program as the one in the build tree: the same map, byte for byte.
execute_process(COMMAND ${BUILD_BINARY} e1m1 reference WORKING_DIRECTORY ${run}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  fail("build-tree tamro e1m1 reference ended with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${run}/e1m1.map ${run}/reference.map
                RESULT_VARIABLE differs)
if(differs)
  fail("the installed tamro wrote a different e1m1.map than the build-tree tamro")
endif()
message(STATUS "install check: ${installed} converted e1m1 into ${run}/e1m1.map")
