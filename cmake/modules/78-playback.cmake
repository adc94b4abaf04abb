# The movie playback engine: movies drawn into GL windows by threads of its own, with their
# sound sent to audio ports.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(Threads REQUIRED)
vordix_module(playback DIRS movie/playback USES movie audio wf
  LIBS OpenGL::GL OpenGL::GLX OpenGL::GLU PkgConfig::VORDIX_X11 Threads::Threads UI)
