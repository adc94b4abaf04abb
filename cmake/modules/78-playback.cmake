# The movie playback engine: movies drawn into GL windows by threads of its own, with their
# sound sent to audio ports.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(Threads REQUIRED)
vordix_module(playback DIRS movie/playback USES movie audio
  LIBS OpenGL::GL OpenGL::GLX OpenGL::GLU PkgConfig::VORDIX_X11 Threads::Threads UI)
# The playback benchmark starts an X server of its own, as the tests do.
if(TARGET bench_playback)
  target_link_libraries(bench_playback PRIVATE vordix_test_support)
endif()
