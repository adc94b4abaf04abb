# The navigator's library-watch tests start the monitor daemon; their program exists only once
# the test folders have been read.
function(vordix_library_watch_test_deps)
  if(TARGET test_vordix_navigator AND TARGET vordix-famd)
    add_dependencies(test_vordix_navigator vordix-famd)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_library_watch_test_deps)
