#ifndef TESTS_SUPPORT_SPAWN_H
#define TESTS_SUPPORT_SPAWN_H

// Runs a peer program from an argument vector (no shell) and waits for it; optionally
// collects what it prints or writes it to a file.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Where the program's streams go. By default they are the test's own.
struct SpawnStreams {
    std::string* output = nullptr; // standard output collected here, or
    std::string outputFile; // written to this file
    std::string errorFile; // standard error written to this file, or
    bool quietErrors = false; // dropped
    std::string inputFile; // standard input read from this file (default: the test's)
};

// The program's exit status; -1 when it could not be started or did not exit.
inline int runProgramStatus(std::vector<std::string> args, const SpawnStreams& streams)
{
    int fds[2] = {-1, -1};
    if (streams.output && pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.output) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else if (!streams.outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, streams.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!streams.inputFile.empty())
        posix_spawn_file_actions_addopen(&actions, 0, streams.inputFile.c_str(), O_RDONLY, 0);
    if (!streams.errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, streams.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    else if (streams.quietErrors)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (streams.output) {
        // Our copy of the write end must go first, or the read never sees the end.
        close(fds[1]);
        char buf[4096];
        ssize_t n;
        while (started && (n = read(fds[0], buf, sizeof buf)) > 0)
            streams.output->append(buf, static_cast<size_t>(n));
        close(fds[0]);
    }
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// True when the program exited with status 0; its standard output goes to `output` when given.
inline bool runProgram(std::vector<std::string> args, std::string* output = nullptr)
{
    SpawnStreams streams;
    streams.output = output;
    return runProgramStatus(std::move(args), streams) == 0;
}

// Runs a reference tool that writes its result on standard output into `path`, its complaints
// dropped; true on exit status 0.
inline bool runProgramToFile(std::vector<std::string> args, const std::string& path)
{
    SpawnStreams streams;
    streams.outputFile = path;
    streams.quietErrors = true;
    return runProgramStatus(std::move(args), streams) == 0;
}

// Runs a program with its output and errors going to files; its exit status, -1 when it could
// not be started or did not exit.
inline int runProgramToFiles(std::vector<std::string> args, const std::string& out,
                             const std::string& err)
{
    SpawnStreams streams;
    streams.outputFile = out;
    streams.errorFile = err;
    return runProgramStatus(std::move(args), streams);
}

#endif
