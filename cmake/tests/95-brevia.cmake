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
