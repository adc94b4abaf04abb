# Our audio device: rings drained into ALSA, a null sink or a capture file.
pkg_check_modules(VORDIX_ALSA REQUIRED IMPORTED_TARGET alsa)
vordix_module(hdsp DIRS platform/hdsp USES ostrel LIBS PkgConfig::VORDIX_ALSA)
