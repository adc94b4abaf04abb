# The daemon's tests and the navigator's library-watch tests start the daemon.
# They ask who serves a port as the daemon and its client do.
target_link_libraries(test_platform_famd PRIVATE PkgConfig::TIRPC vordix_famd_peer)
foreach(test IN ITEMS test_platform_famd test_vordix test_vordix_navigator)
  add_dependencies(${test} vordix-famd)
endforeach()
