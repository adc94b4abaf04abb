# The SGML checker markvet: a small main over the library's checker, installed with it. The
# engine tests run the built program, so it is built before them and its path is given to them.
add_executable(markvet ${CMAKE_SOURCE_DIR}/tools/markvet/main.cpp)
target_link_libraries(markvet PRIVATE vordix)
install(TARGETS markvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

function(vordix_markvet_link_tests)
  if(TARGET test_engine)
    add_dependencies(test_engine markvet)
    target_compile_definitions(test_engine PRIVATE VORDIX_MARKVET="$<TARGET_FILE:markvet>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_markvet_link_tests)
