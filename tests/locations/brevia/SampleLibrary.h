// The sample online-book library that the build compiles.
#ifndef VORDIX_TESTS_LOCATIONS_BREVIA_SAMPLELIBRARY_H
#define VORDIX_TESTS_LOCATIONS_BREVIA_SAMPLELIBRARY_H

#include "vordix_build_paths.h"

const char kLibrary[] = VORDIX_BINARY_DIR "/samples/brevia";

#endif
