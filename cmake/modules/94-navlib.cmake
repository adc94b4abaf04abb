# The sample navigation library: the tool that makes it from this machine, and a target that
# remakes the committed copy in data/ (run it after changing the tool or its content).
file(GLOB NAVLIB_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/navlib/*.cpp)
add_executable(navlib-make ${NAVLIB_TOOL_SOURCES})
vordix_unity(navlib-make)
# It links the location modules it uses, not the library, as the other command-line tools do.
vordix_link_modules(navlib-make locations)

add_custom_target(navlib-data
  COMMAND navlib-make ${CMAKE_SOURCE_DIR}/data/navlib ${CMAKE_SOURCE_DIR}/data/taskcards
  COMMENT "Remaking the sample navigation library in data/navlib and data/taskcards"
  VERBATIM)
