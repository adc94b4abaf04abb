# TEMPORARY until the module layout lands on main: the engine toolkit's sources in libvordix,
# with the engine headers reachable by their future paths.
file(GLOB_RECURSE JQR_TOOLKIT_SRCS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/jqr/pg/*.cpp ${CMAKE_SOURCE_DIR}/jqr/pcolors/*.cpp
  ${CMAKE_SOURCE_DIR}/jqr/pdraw/*.cpp ${CMAKE_SOURCE_DIR}/jqr/pfonts/*.cpp
  ${CMAKE_SOURCE_DIR}/jqr/fontmap/*.cpp)
target_sources(vordix PRIVATE ${JQR_TOOLKIT_SRCS})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/compat/engine)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${CMAKE_BINARY_DIR}/compat/engine/base SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${CMAKE_BINARY_DIR}/compat/engine/sgml SYMBOLIC)
target_include_directories(vordix PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/compat)
