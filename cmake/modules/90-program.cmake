# The navigator program: its classes (vordix/ and its folders, all but main.cpp) form a static
# library that the program, its tests and two benchmarks link (cmake/tests/90-program.cmake); main.cpp makes `vordix`. Nothing
# in the library sees the program's headers.
file(GLOB_RECURSE VORDIX_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/vordix/*.cpp)
list(FILTER VORDIX_APP_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(vordix_app STATIC ${VORDIX_APP_SOURCES})
vordix_unity(vordix_app)
vordix_stage_headers(vordix_app program PUBLIC vordix)
# The monitor client finds its daemon through the portmapper, and uses it only when it is
# root's or the user's own.
target_link_libraries(vordix_app PUBLIC vordix PkgConfig::TIRPC PRIVATE vordix_build_paths
  vordix_famd_peer)

add_executable(vordix_program ${CMAKE_SOURCE_DIR}/vordix/main.cpp)
set_target_properties(vordix_program PROPERTIES OUTPUT_NAME vordix ENABLE_EXPORTS ON)
target_link_libraries(vordix_program PRIVATE vordix_app)
install(TARGETS vordix_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's help-request functions live in its class library; nothing in the program calls
# them (the framework does, through the library), so the linker is told to take them in. The
# exported executable then replaces the library's fallbacks of the same names.
target_link_options(vordix_program PRIVATE
  LINKER:--undefined=KWBHelpInit LINKER:--undefined=KWBHelpMsg
  LINKER:--undefined=KWBHelpIndexMsg)
