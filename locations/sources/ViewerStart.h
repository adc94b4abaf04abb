#ifndef VIEWERSTART_H
#define VIEWERSTART_H

#include "locations/sources/ProcessRunner.h"

#pragma GCC visibility push(default)

// Starts a viewer the user asked for (a terminal, a document viewer, an application) in the
// background. One that cannot be started is said in the sources' error box (on standard error
// without a display) with the program and the reason: a click never passes in silence.
class ViewerStart {
public:
    // True when the program runs; argv and env as ProcessRunner::startBackground takes them.
    static bool start(const ProcessRunner::Args& argv,
                      const ProcessRunner::Args& env = ProcessRunner::Args());
};

#pragma GCC visibility pop
#endif
