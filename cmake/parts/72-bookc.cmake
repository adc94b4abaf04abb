# The book compiler (until the module layout lands).
file(GLOB BOOKC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bookc/*.cpp)
add_executable(bookc ${BOOKC_SOURCES})
target_link_libraries(bookc PRIVATE vordix)
target_include_directories(bookc PRIVATE ${CMAKE_SOURCE_DIR})
