// Child processes. Every command line is split into an argument vector before the fork and run
// with execvp: no shell ever sees it. A child that cannot run its program ends with _exit(127),
// so it neither runs the parent's clean-up procedures nor looks like a success.
#include "engine/base/os.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <string>
#include <thread>

#include "engine/base/os_argv.h"

enum { EXEC_FAILED = 127 };

// Children of OSlaunchProcess that nobody waits for: reaped once they have ended.
static pid_t* launched;
static int launchedCount, launchedRoom;

// Runs in the child: only async-signal-safe calls from here on.
[[noreturn]] static void execChild(const OSargv& args)
{
    if (args.argc > 0)
        execvp(args.argv[0], args.argv);
    _exit(EXEC_FAILED);
}

static void reapLaunched(void)
{
    for (int i = 0; i < launchedCount;)
        if (waitpid(launched[i], nullptr, WNOHANG) == launched[i])
            launched[i] = launched[--launchedCount];
        else
            ++i;
}

static void rememberLaunched(pid_t pid)
{
    if (launchedCount == launchedRoom) {
        int room = launchedRoom ? launchedRoom * 2 : 8;
        pid_t* grown = (pid_t*)realloc(launched, sizeof(pid_t) * (size_t)room);
        if (!grown)
            return;
        launched = grown;
        launchedRoom = room;
    }
    launched[launchedCount++] = pid;
}

int OSlaunchProcess(const char* commandLine, int)
{
    OSargv args;
    if (!_OSsplitCommand(commandLine, &args))
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execChild(args);
    }
    _OSfreeArgv(&args);
    if (pid < 0)
        return -1;
    // Set from both sides, so that the group exists whichever runs first.
    setpgid(pid, pid);
    reapLaunched();
    rememberLaunched(pid);
    return (int)pid;
}

static int waitFor(pid_t pid)
{
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

int OSlaunchProcessAndWait(const char* commandLine, int)
{
    OSargv args;
    if (!_OSsplitCommand(commandLine, &args))
        return -1;
    pid_t pid = fork();
    if (pid == 0)
        execChild(args);
    _OSfreeArgv(&args);
    if (pid < 0)
        return -1;
    int status = waitFor(pid);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a command writes on its standard error, read as it comes by a thread of its own: the
// first line is kept, the rest dropped, so that a talkative command neither fills memory nor
// stops on a full pipe.
struct ErrorReader {
    int from = -1;
    // Written once the command has ended: what is left in the pipe is read, and no more is
    // waited for (a program the command left running may hold the pipe open).
    int ended[2] = {-1, -1};
    std::string line;
    bool lineDone = false;
    std::thread thread;
};

enum { ERROR_LINE_MAX = 4096 };

static void keepFirstLine(ErrorReader* reader, const char* data, size_t n)
{
    if (reader->lineDone)
        return;
    const char* newline = (const char*)memchr(data, '\n', n);
    size_t take = newline ? (size_t)(newline - data) : n;
    size_t room = ERROR_LINE_MAX - reader->line.size();
    reader->line.append(data, take < room ? take : room);
    reader->lineDone = newline || reader->line.size() >= ERROR_LINE_MAX;
}

static void readErrors(ErrorReader* reader)
{
    struct pollfd fds[2] = {{reader->from, POLLIN, 0}, {reader->ended[0], POLLIN, 0}};
    bool ending = false;
    char buffer[8192];
    for (;;) {
        if (!ending) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[1].revents && !fds[0].revents) {
                ending = true;
                fcntl(reader->from, F_SETFL, O_NONBLOCK);
            }
        }
        ssize_t n = read(reader->from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        keepFirstLine(reader, buffer, (size_t)n);
    }
}

static void closeReader(ErrorReader* reader)
{
    for (int fd : {reader->from, reader->ended[0], reader->ended[1]})
        if (fd >= 0)
            close(fd);
    delete reader;
}

// A reader, already reading, of a new pipe; *childEnd is the end for the command's standard
// error. Null (the command then keeps this process's standard error) when the pipes or the
// thread cannot be made.
static ErrorReader* newErrorReader(int* childEnd)
{
    ErrorReader* reader = new (std::nothrow) ErrorReader;
    int ends[2];
    if (!reader)
        return nullptr;
    if (pipe2(ends, O_CLOEXEC) != 0) {
        delete reader;
        return nullptr;
    }
    reader->from = ends[0];
    *childEnd = ends[1];
    bool started = pipe2(reader->ended, O_CLOEXEC) == 0;
    if (started) {
        try {
            reader->thread = std::thread(readErrors, reader);
        } catch (...) {
            started = false; // no thread to be had
        }
    }
    if (!started) {
        close(*childEnd);
        *childEnd = -1;
        closeReader(reader);
        return nullptr;
    }
    return reader;
}

// The first line the command wrote on its standard error, once it has ended.
static void finishErrorReader(ErrorReader* reader, char* line, int size)
{
    if (line && size > 0)
        line[0] = '\0';
    if (!reader)
        return;
    char byte = 0;
    // Without the mark the thread reads on to the pipe's end.
    ssize_t marked = write(reader->ended[1], &byte, 1);
    (void)marked;
    reader->thread.join();
    if (line && size > 0)
        snprintf(line, (size_t)size, "%s", reader->line.c_str());
    closeReader(reader);
}

// Streams made by OSpopen, the children behind them and the readers of their standard error.
struct CommandStream {
    FILE* stream;
    pid_t pid;
    ErrorReader* errors;
    CommandStream* next;
};
static CommandStream* commandStreams;

FILE* OSpopen(const char* command, const char* mode)
{
    if (!command || !mode || (mode[0] != 'r' && mode[0] != 'w'))
        return nullptr;
    bool reading = mode[0] == 'r';
    CommandStream* entry = (CommandStream*)OSmalloc(sizeof *entry);
    OSargv args;
    int ends[2];
    if (!entry || !_OSsplitCommand(command, &args)) {
        OSfree(entry);
        return nullptr;
    }
    if (pipe2(ends, O_CLOEXEC) != 0) {
        _OSfreeArgv(&args);
        OSfree(entry);
        return nullptr;
    }
    int childEnd = reading ? ends[1] : ends[0];
    int parentEnd = reading ? ends[0] : ends[1];
    int errorEnd = -1;
    ErrorReader* errors = newErrorReader(&errorEnd);
    pid_t pid = fork();
    if (pid == 0) {
        int target = reading ? STDOUT_FILENO : STDIN_FILENO;
        // dup2 onto itself would keep the close-on-exec flag: clear it instead.
        int moved = childEnd == target ? fcntl(target, F_SETFD, 0) : dup2(childEnd, target);
        // A command fed by the caller answers on its standard output too (a spooler's
        // request id): that is the caller's to show, not the terminal's.
        if (moved < 0 || (errorEnd >= 0 && dup2(errorEnd, STDERR_FILENO) < 0) ||
            (errorEnd >= 0 && !reading && dup2(errorEnd, STDOUT_FILENO) < 0))
            _exit(EXEC_FAILED);
        execChild(args);
    }
    _OSfreeArgv(&args);
    close(childEnd);
    if (errorEnd >= 0)
        close(errorEnd);
    FILE* stream = pid > 0 ? fdopen(parentEnd, reading ? "r" : "w") : nullptr;
    if (!stream) {
        close(parentEnd);
        if (pid > 0)
            waitFor(pid);
        finishErrorReader(errors, nullptr, 0);
        OSfree(entry);
        return nullptr;
    }
    *entry = CommandStream {stream, pid, errors, commandStreams};
    commandStreams = entry;
    return stream;
}

int OSpcloseErrorLine(FILE* stream, char* errorLine, int size)
{
    finishErrorReader(nullptr, errorLine, size);
    for (CommandStream** link = &commandStreams; *link; link = &(*link)->next) {
        CommandStream* entry = *link;
        if (entry->stream != stream)
            continue;
        *link = entry->next;
        pid_t pid = entry->pid;
        ErrorReader* errors = entry->errors;
        OSfree(entry);
        fclose(stream);
        int status = waitFor(pid);
        finishErrorReader(errors, errorLine, size);
        return status;
    }
    return -1;
}

int OSpclose(FILE* stream)
{
    return OSpcloseErrorLine(stream, nullptr, 0);
}

int OSfork(void)
{
    return (int)fork();
}

int OSgetPid(void)
{
    return (int)getpid();
}

int OSkill(int pid, int signal)
{
    return kill((pid_t)pid, signal);
}

int OSsetpgid(int pid, int group)
{
    return setpgid((pid_t)pid, (pid_t)group);
}
