# Regenerates the example level and compares it with the copy in examples/.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_example_level failed: ${status}")
endif()
foreach(ext k_b k_e)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/e1m1.${ext} ${SOURCE}/e1m1.${ext}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "examples/e1m1.${ext} differs from what make_example_level writes")
  endif()
endforeach()
