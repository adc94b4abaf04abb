// Support for the engine's tests: private temporary directories and file reading.
#ifndef VORDIX_TESTS_ENGINE_SUPPORT_H
#define VORDIX_TESTS_ENGINE_SUPPORT_H

#include <sys/resource.h>

#include "support/ReadFile.h"
#include "support/TempDir.h"

// The engine's tests name the shared temporary directory so.
using EngineTmpDir = TempDir;

// Called first in a child that is meant to abort, so that it leaves no core file behind.
inline void engineNoCoreDump()
{
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

#endif
