# The web-site search client reaches its service through a SOCKS server when the environment
# names one (SOCKS_SERVER), with the SOCKS client library's SOCKSinit and Rconnect. The library
# is loaded at run time, only then: loading it reads the SOCKS settings at once and ends the
# process when there are none, so it must never be a link-time dependency of the library.
find_library(SOCKSD_LIBRARY NAMES libsocksd.so.0 socksd REQUIRED)
get_filename_component(SOCKSD_LIBRARY_FILE ${SOCKSD_LIBRARY} REALPATH)
get_filename_component(SOCKSD_LIBRARY_DIR ${SOCKSD_LIBRARY} DIRECTORY)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/GlimSocks.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORDIX_SOCKS_LIBRARY="${SOCKSD_LIBRARY_DIR}/libsocksd.so.0")
target_link_libraries(vordix PRIVATE ${CMAKE_DL_LIBS})
