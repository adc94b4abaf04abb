# Our file-alteration-monitor daemon `vordix-famd` (tools/famd/), a program that answers every
# local user: it registers with the portmapper, where the navigator's monitor client finds it.
# Who owns the other end of a loopback connection is asked by the daemon and by that client.
add_library(vordix_famd_peer STATIC ${CMAKE_SOURCE_DIR}/platform/famd/FamdPeer.cpp)
vordix_stage_headers(vordix_famd_peer famd PUBLIC platform/famd)
# Its protocol and watch code is built once, for the daemon and for the fuzz target that reads
# the daemon's requests.
file(GLOB FAMD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/famd/*.cpp)
list(FILTER FAMD_SOURCES EXCLUDE REGEX "/(main|FamdLeakCheck)\\.cpp$")
add_library(vordix_famd_core STATIC ${FAMD_SOURCES})
vordix_unity(vordix_famd_core)
vordix_stage_headers(vordix_famd_core famd PUBLIC tools/famd)
target_link_libraries(vordix_famd_core PUBLIC vordix_famd_peer PkgConfig::TIRPC)
add_executable(vordix-famd ${CMAKE_SOURCE_DIR}/tools/famd/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/famd/FamdLeakCheck.cpp)
vordix_unity(vordix-famd)
target_link_libraries(vordix-famd PRIVATE vordix_famd_core)
install(TARGETS vordix-famd RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
