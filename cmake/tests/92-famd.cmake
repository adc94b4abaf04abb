# The daemon's tests and the navigator's library-watch tests start the daemon.
target_link_libraries(test_platform_famd PRIVATE PkgConfig::TIRPC)
foreach(test IN ITEMS test_platform_famd test_vordix test_vordix_navigator)
  add_dependencies(${test} vordix-famd)
endforeach()
