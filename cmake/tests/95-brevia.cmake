# The print tests read the build's engine data folder (the font metrics PostScript needs); the
# viewer program's tests run it on the sample library.
foreach(test IN ITEMS test_locations_brevia test_tools_brevia)
  if(TARGET ${test})
    add_dependencies(${test} brevia_library bookc brevia_viewer engine_data_dir)
  endif()
endforeach()
# The navigator's tests run it on the sample configuration, which names this library.
foreach(test IN ITEMS test_vordix_navigator test_vordix_navlib)
  if(TARGET ${test})
    add_dependencies(${test} brevia_library)
  endif()
endforeach()
# Its end-to-end test reads a book in the viewer the configuration names, and prints it.
if(TARGET test_vordix_navigator)
  add_dependencies(test_vordix_navigator brevia_viewer engine_data_dir)
endif()
# The viewer's and the navigator's program tests read what their windows say through a library
# preloaded into them. It goes into every program they start as well (a shell, a print
# command), which carry no sanitizer runtime, so it is built without the sanitizers.
add_library(test_motif_text_log MODULE ${CMAKE_SOURCE_DIR}/tests/support/MotifTextLog.c)
target_link_libraries(test_motif_text_log PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(test_motif_text_log PRIVATE -fno-sanitize=all)
target_link_options(test_motif_text_log PRIVATE -fno-sanitize=all)
foreach(test IN ITEMS test_tools_brevia test_vordix_navigator)
  if(TARGET ${test})
    add_dependencies(${test} test_motif_text_log)
    target_compile_definitions(${test} PRIVATE
      VORDIX_MOTIF_TEXT_LOG="$<TARGET_FILE:test_motif_text_log>")
  endif()
endforeach()
