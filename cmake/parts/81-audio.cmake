# Audio ports and the audio device (until the module layout lands).
vordix_library_dirs(vordix audio)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(vordix PUBLIC PkgConfig::ALSA)
