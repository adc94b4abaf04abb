// Reports the end of child processes through the event loop: SIGCHLD writes to a pipe that
// the loop watches, and the loop reaps the watched children.
#ifndef WF_CHILD_WATCHER_H
#define WF_CHILD_WATCHER_H

#include <memory>
#include <vector>

#include "platform/wf/WfSubProcessRep.h"
#pragma GCC visibility push(default)

class WfChildWatcher {
public:
    // Installs the signal handler and the loop input on first use; 0 when it cannot.
    static int watch(const std::shared_ptr<WfSubProcessRep>& rep);
    static std::vector<std::shared_ptr<WfSubProcessRep>> running();
    // Empties the signal pipe and reaps the watched children that have ended.
    static void drain(int fd);

private:
    static void reapWatched();
};

#pragma GCC visibility pop
#endif
