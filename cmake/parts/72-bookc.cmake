# The book compiler (until the module layout lands).
file(GLOB BOOKC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bookc/*.cpp)
add_executable(bookc ${BOOKC_SOURCES})
target_link_libraries(bookc PRIVATE vordix)
target_include_directories(bookc PRIVATE ${CMAKE_SOURCE_DIR})

function(vordix_bookc_link_tests)
  if(TARGET test_engine_book)
    add_dependencies(test_engine_book bookc)
    target_compile_definitions(test_engine_book PRIVATE VORDIX_BOOKC="$<TARGET_FILE:bookc>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_bookc_link_tests)
