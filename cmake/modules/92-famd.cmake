# Our file-alteration-monitor daemon `vordix-famd`: it registers with the portmapper, where the
# navigator's monitor client finds it.
file(GLOB FAMD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/famd/*.cpp)
add_executable(vordix-famd ${FAMD_SOURCES})
vordix_unity(vordix-famd)
vordix_stage_headers(vordix-famd famd PRIVATE platform/famd)
target_link_libraries(vordix-famd PRIVATE PkgConfig::TIRPC)
install(TARGETS vordix-famd RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
