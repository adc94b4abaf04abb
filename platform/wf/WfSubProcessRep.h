// One started child process. Handles (WfSubProcess) share it; it lives until the child has
// been reaped and no handle is left.
#ifndef WF_SUB_PROCESS_REP_H
#define WF_SUB_PROCESS_REP_H

#include <sys/types.h>

#include <csignal>
#pragma GCC visibility push(default)

class WfProgram;

class WfSubProcessRep {
public:
    WfSubProcessRep(pid_t pid, int killOnExit, WfProgram* program);

    pid_t pid() const { return _pid; }
    int isRunning() const { return _running; }
    // The exit code, or 128 + the signal number for a child killed by a signal; -1 while the
    // child runs.
    int exitStatus() const { return _status; }
    // Sends sig to the running child; 0 when it is no longer running or kill fails.
    int kill(int sig = SIGTERM);

    // Sends SIGTERM to every running child started with kill-on-exit set.
    static void killChildrenOnExit();

    // The program object is going away: its exit callback can no longer run.
    void detachProgram() { _program = nullptr; }
    // The child has ended with the wait status; runs the program's exit callback.
    void reaped(int waitStatus);

private:
    pid_t _pid;
    int _killOnExit;
    int _running;
    int _status;
    WfProgram* _program;
};

#pragma GCC visibility pop
#endif
