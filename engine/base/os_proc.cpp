// Child processes. Every command line is split into an argument vector before the fork and run
// with execvp: no shell ever sees it. A child that cannot run its program ends with _exit(127),
// so it neither runs the parent's clean-up procedures nor looks like a success.
#include "engine/base/os.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Streams made by OSpopen, the children behind them and the unnamed file that keeps what each
// child writes on its standard error.
struct CommandStream {
    FILE* stream;
    pid_t pid;
    int errorFile;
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
    int errorFile = memfd_create("command-errors", MFD_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        int target = reading ? STDOUT_FILENO : STDIN_FILENO;
        // dup2 onto itself would keep the close-on-exec flag: clear it instead.
        int moved = childEnd == target ? fcntl(target, F_SETFD, 0) : dup2(childEnd, target);
        if (moved < 0 || (errorFile >= 0 && dup2(errorFile, STDERR_FILENO) < 0))
            _exit(EXEC_FAILED);
        execChild(args);
    }
    _OSfreeArgv(&args);
    close(childEnd);
    FILE* stream = pid > 0 ? fdopen(parentEnd, reading ? "r" : "w") : nullptr;
    if (!stream) {
        close(parentEnd);
        if (errorFile >= 0)
            close(errorFile);
        if (pid > 0)
            waitFor(pid);
        OSfree(entry);
        return nullptr;
    }
    *entry = CommandStream {stream, pid, errorFile, commandStreams};
    commandStreams = entry;
    return stream;
}

// The first line of what the command wrote on its standard error, without its newline.
static void firstErrorLine(int errorFile, char* line, int size)
{
    if (!line || size <= 0)
        return;
    ssize_t got = errorFile >= 0 ? pread(errorFile, line, (size_t)size - 1, 0) : -1;
    line[got > 0 ? got : 0] = '\0';
    line[strcspn(line, "\n")] = '\0';
}

int OSpcloseErrorLine(FILE* stream, char* errorLine, int size)
{
    firstErrorLine(-1, errorLine, size);
    for (CommandStream** link = &commandStreams; *link; link = &(*link)->next) {
        CommandStream* entry = *link;
        if (entry->stream != stream)
            continue;
        *link = entry->next;
        pid_t pid = entry->pid;
        int errorFile = entry->errorFile;
        OSfree(entry);
        fclose(stream);
        int status = waitFor(pid);
        firstErrorLine(errorFile, errorLine, size);
        if (errorFile >= 0)
            close(errorFile);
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
