# The movie player component with its GL drawing area, and the files it exports through the
# X selections (pictures through the image-file library, sound through libaudiofile).
pkg_check_modules(VORDIX_AUDIOFILE REQUIRED IMPORTED_TARGET audiofile)
vordix_module(player DIRS movie/player USES playback image engine_base
  LIBS vordix_motif PkgConfig::VORDIX_AUDIOFILE UI)
