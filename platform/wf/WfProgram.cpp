/*
 * Starts a child process from a list of words and passes its end on to callbacks. run spawns the
 * process, puts its pid in a shared record and gives that record to the child watcher and to the
 * returned handle. The program itself keeps weak references, through which the destructor detaches
 * the records still alive.
 */
#include "platform/wf/WfProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdint>

#include "platform/wf/WfChildWatcher.h"

extern char** environ;

const char* const WfProgram::exitCallback = "exitCallback";

WfProgram::WfProgram(const char* command, int killChildOnExit)
    : _args(splitCommand(command)), _killChildOnExit(killChildOnExit)
{
}

WfProgram::WfProgram(const char* const* argv, int killChildOnExit)
    : _killChildOnExit(killChildOnExit)
{
    for (; argv && *argv; ++argv)
        _args.push_back(*argv);
}

WfProgram::~WfProgram()
{
    for (auto& weak : _children)
        if (auto rep = weak.lock())
            rep->detachProgram();
}

std::vector<std::string> WfProgram::splitCommand(const char* command)
{
    std::vector<std::string> words;
    if (!command)
        return words;
    std::string word;
    // Tells an empty quoted word from no word: a "" b gives three words, while two blanks in a row
    // add none.
    int inWord = 0;
    char quote = 0;
    for (const char* p = command; *p; ++p) {
        char c = *p;
        // Between double quotes a backslash escapes only a double quote or a backslash and is
        // otherwise kept; between single quotes it is plain text.
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && (p[1] == '"' || p[1] == '\\'))
                word += *++p;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = 1;
        } else if (c == '\\' && p[1]) {
            word += *++p;
            inWord = 1;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = 0;
        } else {
            word += c;
            inWord = 1;
        }
    }
    // The last word has no blank after it. An unclosed quote also ends here, its text kept as a
    // word.
    if (inWord)
        words.push_back(word);
    return words;
}

WfSubProcess WfProgram::run()
{
    if (_args.empty())
        return WfSubProcess();
    std::vector<char*> argv;
    // Taken by reference: the pointers must lead into _args, which outlives the spawn, not into
    // loop copies.
    for (std::string& a : _args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (_quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // Must follow the open, since standard error becomes a duplicate of the redirected output.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return WfSubProcess();
    auto rep = std::make_shared<WfSubProcessRep>(pid, _killChildOnExit, this);
    _children.push_back(rep);
    WfChildWatcher::watch(rep);
    return WfSubProcess(rep);
}

void WfProgram::childExited(WfSubProcessRep* rep)
{
    // The status travels as the pointer value itself: 3 arrives as (void*)3, to be cast back and
    // not dereferenced.
    callCallbacks(exitCallback, reinterpret_cast<void*>(static_cast<intptr_t>(rep->exitStatus())));
}
