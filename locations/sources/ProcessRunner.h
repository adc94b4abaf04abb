#ifndef PROCESSRUNNER_H
#define PROCESSRUNNER_H

#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>
#pragma GCC visibility push(default)

// Starts the outside programs of the information sources (viewers, terminals, browsers,
// helper commands). A program is always run from an argument vector, never from a shell
// command line built from data: every argument reaches the program exactly as given.
class ProcessRunner {
public:
    typedef std::vector<std::string> Args;

    // Starts argv[0] (searched on PATH when it holds no "/") in the background, detached:
    // the caller neither waits for it nor has to reap it. env holds "NAME=value" settings
    // added to the child's environment only. Returns the child's process id, or -1 with
    // errno set when the program could not be started (not found, not executable).
    static pid_t startBackground(const Args& argv, const Args& env = Args());

    // Runs argv to its end and collects its standard output (standard error goes to
    // /dev/null). A child still running after timeoutMs milliseconds is killed. Returns the
    // exit status (0 to 255), -1 when it could not be started (errno set) or was killed by
    // a signal, and -2 on the time limit. When stop is given and becomes true meanwhile (another
    // thread sets it), the child is killed at once and -1 returned.
    static int run(const Args& argv, std::string& output, int timeoutMs, const Args& env = Args(),
                   const std::atomic<bool>* stop = nullptr);

    // Runs every argv of jobs at once, as run does each, and waits for all of them: the
    // statuses and outputs are in the order of jobs.
    static std::vector<int> runAll(const std::vector<Args>& jobs, std::vector<std::string>& outputs,
                                   int timeoutMs, const Args& env = Args(),
                                   const std::atomic<bool>* stop = nullptr);

    // As run, with input as the program's standard input.
    static int runWithInput(const Args& argv, const std::string& input, std::string& output,
                            int timeoutMs);

    // Runs the pipeline "first | second" and collects the standard output of second, as run
    // does; the status is second's. first is killed when it outlives second.
    static int runPiped(const Args& first, const Args& second, std::string& output, int timeoutMs);

    // Whether a word from outside (a library, a book, a form) would be read as an option where
    // a program takes its operands: it begins with "-". Such a word is refused, never handed
    // to a program whose command line has no "--".
    static bool optionLike(const std::string& word);

private:
    // run with the child's standard input read from inputFd (-1: /dev/null).
    static int runFrom(const Args& argv, int inputFd, std::string& output, int timeoutMs,
                       const Args& env, const std::atomic<bool>* stop = nullptr);
};

#pragma GCC visibility pop
#endif
