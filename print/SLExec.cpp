/*
 * Runs a spooler command as a child process, feeds it the job and keeps what it prints as lines in
 * a global buffer. _SLExec empties the buffer, opens the pipes, spawns the command, lets transfer
 * move the data until the output ends or time runs out, and then reaps the child. Lines and exit
 * status stay in globals until the next command, so callers must parse them before running
 * another, and two commands must not run at once.
 */
#include "print/spoolI.h"
#include "platform/ostrel/gettxt.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

char** _SLspooler_out_buf = nullptr;
int _SLspooler_nout = 0;
int _SLspooler_exit = 0;
int SLdebug = 0;
// In seconds; it applies only to commands that are run with timed set.
int SLnet_timeout = 20;

namespace {

// Lines longer than this arrive in pieces, each kept whole.
const size_t lineMax = 1023;

void trace(const char* id, const char* text, const char* arg = nullptr)
{
    if (SLdebug)
        fprintf(stderr, gettxtFormat(id, text), arg);
}

void internalError(const char* id, const char* text, int err)
{
    fprintf(stderr, gettxtFormat(id, text), err);
}

// For the debug trace only; the command is started from the separate words, so no quoting is
// needed.
std::string joined(const SLCommand& command)
{
    std::string out;
    for (const std::string& word : command)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Splits what the command prints into lines; only a real line end is taken off.
class LineSplitter {
public:
    // A line may arrive spread over several reads, so its start waits in pending_ between calls. A
    // line of 1500 characters is stored as pieces of 1023 and 477.
    void add(const char* data, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            if (data[i] == '\n') {
                flush();
                continue;
            }
            pending_ += data[i];
            if (pending_.size() == lineMax)
                flush();
        }
    }
    // Keeps a last line that has no line end.
    void finish()
    {
        if (!pending_.empty())
            flush();
    }

private:
    void flush()
    {
        spooler_buf_add(pending_.c_str());
        pending_.clear();
    }
    std::string pending_;
};

// Closes whatever is still open on each way out of _SLExec. Code that closes an end earlier must
// set it to -1, or the number would be closed twice.
struct Pipes {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    ~Pipes()
    {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0)
                close(fd);
    }
};

// The command's environment: ours, with the spooler's messages in their plain form.
std::vector<char*> childEnvironment(std::vector<std::string>& storage)
{
    // The result points into storage, which must therefore outlive the spawn. The back ends look
    // for English words in the output, hence the C locale; the inherited values are left out below
    // so that each name occurs once.
    storage = {"LANG=C", "MSGVERB=label:text:action"};
    std::vector<char*> env;
    for (char** e = environ; e && *e; e++) {
        if (strncmp(*e, "LANG=", 5) && strncmp(*e, "MSGVERB=", 8))
            env.push_back(*e);
    }
    for (std::string& s : storage)
        env.push_back(&s[0]);
    env.push_back(nullptr);
    return env;
}

pid_t spawn(const SLJobSource* job, const SLCommand& command, const Pipes& pipes)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // A descriptor job is read straight from the caller's descriptor and a buffer job through the
    // pipe. With -1 the command keeps our standard input.
    int input = job && job->kind == SL_JOB_FD       ? job->fd
                : job && job->kind == SL_JOB_BUFFER ? pipes.in[0]
                                                    : -1;
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    // Once copied to 0 the original is surplus in the command. Numbers up to 2 are spared, as they
    // are the standard streams themselves.
    if (input > 2)
        posix_spawn_file_actions_addclose(&actions, input);
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 1);
    // Error messages share the pipe with normal output, so they land in the same lines.
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 2);
    // Its own process group, so that a time-out can end everything it started; the signals
    // this library sets aside while it runs are the default ones in the command.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> storage;
    std::vector<char*> env = childEnvironment(storage);
    pid_t pid = -1;
    // No search of PATH takes place, so the first word must be a path to the program.
    int err = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err) {
        // posix_spawn returns its error instead of setting errno, which the caller reports.
        errno = err;
        return -1;
    }
    return pid;
}

// Feeds a buffer job and collects the output at the same time, so that a command that
// prints much before it reads cannot stall either side. Answers false on a time-out.
bool transfer(Pipes& pipes, const SLJobSource* job, bool timed)
{
    const char* feed = nullptr;
    size_t left = 0;
    if (job && job->kind == SL_JOB_BUFFER) {
        feed = static_cast<const char*>(job->buf);
        left = job->length;
        // A write to a full pipe must return at once, or we would stop reading the output while
        // the command waits for us to do so.
        fcntl(pipes.in[1], F_SETFL, O_NONBLOCK);
        // With nothing to send, the command must see the end of its input right away.
        if (left == 0) {
            close(pipes.in[1]);
            pipes.in[1] = -1;
        }
    }
    LineSplitter lines;
    char chunk[4096];
    for (;;) {
        struct pollfd fds[2] = {{pipes.out[0], POLLIN, 0}, {pipes.in[1], POLLOUT, 0}};
        // The limit starts anew at each poll, so it bounds a spell without any progress, not the
        // whole run. The input end is watched only while it is open.
        int n = poll(fds, pipes.in[1] >= 0 ? 2 : 1, timed ? SLnet_timeout * 1000 : -1);
        if (n < 0 && errno == EINTR)
            continue;
        // A time-out and a failed poll are treated alike: the caller kills the command.
        if (n <= 0)
            return false;
        if (fds[0].revents) {
            ssize_t got = read(pipes.out[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            // The end of the output, or a read error, ends the transfer even if input is left to
            // send.
            if (got <= 0)
                break;
            lines.add(chunk, size_t(got));
        }
        if (pipes.in[1] >= 0 && fds[1].revents) {
            ssize_t put = write(pipes.in[1], feed, left);
            if (put > 0) {
                feed += put;
                left -= size_t(put);
            }
            // All sent, or the command no longer reads: either way the input is closed, while its
            // output is still collected.
            if (left == 0 || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(pipes.in[1]);
                pipes.in[1] = -1;
            }
        }
    }
    lines.finish();
    return true;
}

int waitFor(pid_t pid)
{
    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A command killed by a signal did not do its work.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void explainSilentFailure()
{
    spooler_buf_add(gettxt("uxkwbvesk:1", "Spooler command execution error."));
    spooler_buf_add(gettxt("uxkwbvesk:2", "Filenames or other input data may"));
    spooler_buf_add(gettxt("uxkwbvesk:3", "be improperly specified."));
}

} // namespace

void spooler_buf_init()
{
    // Pointer and count are reset together, so a second call in a row does no harm.
    for (int i = 0; i < _SLspooler_nout; i++)
        free(_SLspooler_out_buf[i]);
    free(_SLspooler_out_buf);
    _SLspooler_out_buf = nullptr;
    _SLspooler_nout = 0;
}

void spooler_buf_add(const char* line)
{
    char* copy = strdup(line);
    char** grown =
        static_cast<char**>(realloc(_SLspooler_out_buf, (_SLspooler_nout + 1) * sizeof(char*)));
    // When memory runs out the line is dropped. A successful realloc has already released the old
    // block, so the new one must be kept even if the copy failed.
    if (!copy || !grown) {
        free(copy);
        if (grown)
            _SLspooler_out_buf = grown;
        return;
    }
    _SLspooler_out_buf = grown;
    _SLspooler_out_buf[_SLspooler_nout++] = copy;
}

// Not null even without output, so callers can search it directly; the text lives until the buffer
// is next emptied.
const char* _SLFirstLine()
{
    return _SLspooler_nout > 0 ? _SLspooler_out_buf[0] : "";
}

int _SLExec(const SLJobSource* job, const SLCommand& command, int timed, int* timedOut)
{
    spooler_buf_init();
    if (timedOut)
        *timedOut = 0;
    // Stands for a command that did not run to its end, and is what the early returns below leave
    // behind.
    _SLspooler_exit = -1;
    if (command.empty())
        return -1;
    if (job && job->kind == SL_JOB_FILE)
        trace("uxkwbvesk:4", "libspool Debug: _SLExec filename job\n");
    if (job && job->kind == SL_JOB_FD)
        trace("uxkwbvesk:5", "libspool Debug: _SLExec fd job\n");
    if (job && job->kind == SL_JOB_BUFFER)
        trace("uxkwbvesk:6", "libspool Debug: _SLExec buffer job\n");
    trace("uxkwbvesk:7", "libspool Debug: _SLExec command \"%s\"\n", joined(command).c_str());

    Pipes pipes;
    // Close-on-exec keeps the command from inheriting our ends: holding the write end of its own
    // input, it would wait for an end of file that cannot come.
    if ((job && job->kind == SL_JOB_BUFFER && pipe2(pipes.in, O_CLOEXEC) < 0) ||
        pipe2(pipes.out, O_CLOEXEC) < 0) {
        internalError("uxkwbvesk:9", "libspool INTERNAL ERROR: _SLExec pipe failed (errno=%d)\n",
                      errno);
        return -1;
    }
    // The command's end must reach our wait, and a command that stops reading must not
    // end this process through a broken pipe.
    struct sigaction dflt = {}, ign = {}, oldChld, oldPipe;
    // Signal actions belong to the whole process, so the old ones are put back on both ways out
    // from here.
    dflt.sa_handler = SIG_DFL;
    ign.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &dflt, &oldChld);
    sigaction(SIGPIPE, &ign, &oldPipe);
    pid_t pid = spawn(job, command, pipes);
    if (pid < 0) {
        sigaction(SIGCHLD, &oldChld, nullptr);
        sigaction(SIGPIPE, &oldPipe, nullptr);
        internalError("uxkwbvesk:10", "libspool INTERNAL ERROR: _SLExec fork failed (errno=%d)\n",
                      errno);
        return -1;
    }
    // Our copy of the output's write end must go, or the read in transfer would see no end of file
    // after the command exits.
    close(pipes.in[0]);
    close(pipes.out[1]);
    pipes.in[0] = pipes.out[1] = -1;
    bool finished = transfer(pipes, job, timed);
    // A command that closed its output may still read: it must see the end of its input.
    if (pipes.in[1] >= 0) {
        close(pipes.in[1]);
        pipes.in[1] = -1;
    }
    if (!finished) {
        if (SLdebug)
            fprintf(
                stderr,
                gettxtFormat("uxkwbvesk:8", "libspool Debug: _SLExec timeout - killing pid %d\n"),
                int(pid));
        // The negative number addresses the process group, which spawn gave the same number as the
        // child.
        kill(-pid, SIGKILL);
        if (timedOut)
            *timedOut = 1;
    }
    // Done after a kill too, so that no zombie remains.
    int status = waitFor(pid);
    _SLspooler_exit = finished ? status : -1;
    sigaction(SIGCHLD, &oldChld, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    // Gives the caller some text to show when a command fails without printing any.
    if (_SLspooler_exit != 0 && _SLspooler_nout == 0)
        explainSilentFailure();
    return _SLspooler_exit;
}
