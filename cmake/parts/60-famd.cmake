# The file-alteration-monitor client (in the program's class library) finds its daemon through
# the portmapper; our own daemon `vordix-famd` registers there.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TIRPC REQUIRED IMPORTED_TARGET libtirpc)

if(TARGET vordix_app)
  target_link_libraries(vordix_app PUBLIC PkgConfig::TIRPC)
endif()

file(GLOB FAMD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/famd/*.cpp)
if(FAMD_SOURCES)
  add_executable(vordix-famd ${FAMD_SOURCES})
  target_link_libraries(vordix-famd PRIVATE PkgConfig::TIRPC)
  install(TARGETS vordix-famd RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
endif()

# The daemon's tests ask the portmapper themselves; their program exists only once the test
# folders have been read, so link it at the end of the configuration.
function(vordix_famd_link_tests)
  if(TARGET test_platform_famd)
    target_link_libraries(test_platform_famd PRIVATE PkgConfig::TIRPC)
    add_dependencies(test_platform_famd vordix-famd)
  endif()
  if(TARGET test_vordix AND TARGET vordix-famd)
    add_dependencies(test_vordix vordix-famd)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vordix_famd_link_tests)
