# The playback benchmark starts an X server of its own, as the tests do.
if(TARGET bench_playback)
  target_link_libraries(bench_playback PRIVATE vordix_test_support)
endif()
