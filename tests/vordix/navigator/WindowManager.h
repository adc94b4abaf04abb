// twm on the test's screen, placing new windows itself, for the object's lifetime.
#ifndef NAVIGATOR_WINDOW_MANAGER_H
#define NAVIGATOR_WINDOW_MANAGER_H

#include <sys/types.h>

#include "support/TempDir.h"

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    // Waits until it manages the screen: it selects substructure redirection on the root.
    bool running();

private:
    TempDir _dir;
    pid_t _pid;
};

#endif
