// A program to start as a child process. Its end is announced through the event loop with
// the named callback exitCallback, whose call data is the exit status (an intptr_t).
#ifndef WF_PROGRAM_H
#define WF_PROGRAM_H

#include <memory>
#include <string>
#include <vector>

#include "platform/wf/WfCallbackObject.h"
#include "platform/wf/WfSubProcess.h"
#pragma GCC visibility push(default)

class WfProgram : public WfCallbackObject {
public:
    static const char* const exitCallback;

    // The command is split into words as a shell would split plain words and quotes, but no
    // shell runs: nothing in it is expanded or interpreted.
    WfProgram(const char* command, int killChildOnExit);
    // argv: the program and its arguments, ending with a null pointer.
    WfProgram(const char* const* argv, int killChildOnExit);
    virtual ~WfProgram();

    // Starts the program (found on PATH); a null handle when it cannot be started.
    WfSubProcess run();
    // A quiet program's standard output and error go to /dev/null, not to the user's
    // terminal (for programs whose chatter means nothing to the user).
    void setQuiet(int quiet) { _quiet = quiet; }

    const std::vector<std::string>& arguments() const { return _args; }

    // Splits a command text into words: blanks separate, '...' and "..." quote, a backslash
    // escapes the next character (outside single quotes).
    static std::vector<std::string> splitCommand(const char* command);

    // Called by the child watcher when a child started by this program has ended.
    void childExited(WfSubProcessRep* rep);

private:
    std::vector<std::string> _args;
    int _killChildOnExit;
    int _quiet = 0;
    std::vector<std::weak_ptr<WfSubProcessRep>> _children;
};

#pragma GCC visibility pop
#endif
