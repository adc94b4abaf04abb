# The location framework (locations, source managers, their registry, the location database,
# the link store, attribute lists, the query parser, hash-table files) and every information
# source of the navigator (manual pages, task cards, release notes, web pages, the web-site
# search, program launches). The registry makes the sources' managers, so the two folders are
# one module.
vordix_module(locations DIRS locations/framework locations/sources USES ostrel rw jmds wf LIBS ${CMAKE_DL_LIBS} UI)

# The web-site search client reaches its service through a SOCKS server when the environment
# names one (SOCKS_SERVER), with the SOCKS client library's SOCKSinit and Rconnect. The library
# is loaded at run time, only then: loading it reads the SOCKS settings at once and ends the
# process when there are none, so it must never be a link-time dependency of the library.
find_library(SOCKSD_LIBRARY NAMES libsocksd.so.0 socksd REQUIRED)
get_filename_component(SOCKSD_LIBRARY_DIR ${SOCKSD_LIBRARY} DIRECTORY)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/locations/sources/GlimSocks.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORDIX_SOCKS_LIBRARY="${SOCKSD_LIBRARY_DIR}/libsocksd.so.0")
