/*
 * Tracks one child process from start to reaping, then tells its program object.
 */
#include "platform/wf/WfSubProcessRep.h"

#include <sys/wait.h>

#include <cstdint>

#include "platform/wf/WfChildWatcher.h"
#include "platform/wf/WfProgram.h"

WfSubProcessRep::WfSubProcessRep(pid_t pid, int killOnExit, WfProgram* program)
    : _pid(pid), _killOnExit(killOnExit), _running(1), _status(-1), _program(program)
{
}

int WfSubProcessRep::kill(int sig)
{
    // Once reaped, the pid may belong to another process; zero or a negative one would address
    // process groups.
    if (!_running || _pid <= 0)
        return 0;
    return ::kill(_pid, sig) == 0;
}

void WfSubProcessRep::killChildrenOnExit()
{
    for (const auto& rep : WfChildWatcher::running())
        if (rep->_killOnExit)
            rep->kill(SIGTERM);
}

void WfSubProcessRep::reaped(int waitStatus)
{
    _running = 0;
    // A child ended by SIGTERM (15) gives 128 + 15 = 143.
    if (WIFEXITED(waitStatus))
        _status = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        _status = 128 + WTERMSIG(waitStatus);
    else
        _status = 0;
    // Called last, so the callback sees the final status.
    if (_program)
        _program->childExited(this);
}
