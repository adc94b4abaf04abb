# The class layer: the location framework and every source of the navigator (manual pages,
# task cards, release notes, web pages, the web-site search, program launches).
vordix_module(classes DIRS include src USES ostrel rw jmds wf LIBS ${CMAKE_DL_LIBS} UI)

# The web-site search client reaches its service through a SOCKS server when the environment
# names one (SOCKS_SERVER), with the SOCKS client library's SOCKSinit and Rconnect. The library
# is loaded at run time, only then: loading it reads the SOCKS settings at once and ends the
# process when there are none, so it must never be a link-time dependency of the library.
find_library(SOCKSD_LIBRARY NAMES libsocksd.so.0 socksd REQUIRED)
get_filename_component(SOCKSD_LIBRARY_DIR ${SOCKSD_LIBRARY} DIRECTORY)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/GlimSocks.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORDIX_SOCKS_LIBRARY="${SOCKSD_LIBRARY_DIR}/libsocksd.so.0")
