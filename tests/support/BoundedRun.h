#ifndef TESTS_SUPPORT_BOUNDEDRUN_H
#define TESTS_SUPPORT_BOUNDEDRUN_H

// A step that could hang on what it reads (a named pipe in place of a file) runs in a child
// that gives up root (runUnprivileged), so that a file without read permission is refused as
// it is for a user; what it writes on standard error is collected. A child still running when
// the bound passes is killed, with everything it started, and reported as hung: the test goes
// on to its next case instead of hanging with it.

#include <functional>
#include <string>

#include "support/Eventually.h"

struct BoundedRun {
    bool ended = false; // false: killed at the bound
    int status = -1; // fn's return value; -1 when the child died by a signal
    std::string errors; // its standard error
};

BoundedRun runBounded(const std::function<int()>& fn, int boundMs = eventuallyBoundMs);

#endif
