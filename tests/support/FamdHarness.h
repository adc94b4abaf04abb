// Test support for the monitor daemon and its client: the portmapper shared between test
// processes, the daemon started by the test, and framed sockets.
#ifndef VORDIX_TESTS_FAMD_HARNESS_H
#define VORDIX_TESTS_FAMD_HARNESS_H

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <rpc/pmap_clnt.h>
#include <string>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "support/Eventually.h"
#include "vordix_build_paths.h"

namespace famdtest {

// The program number of the daemons this test process starts: one of its own, in the
// portmapper's range for transient numbers, so that the user's own daemon (under the
// system's number, 391002) and other test processes never stand in the way.
inline unsigned long privateProgram()
{
    return 0x40000000UL + (static_cast<unsigned long>(getpid()) & 0x0fffffffUL);
}
inline const unsigned long MONITOR_PROGRAM = privateProgram();
const int BOUND_MS = eventuallyBoundMs;

inline sockaddr_in loopback(unsigned short port)
{
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

inline unsigned short registeredPort(unsigned long program)
{
    sockaddr_in a = loopback(0);
    return pmap_getport(&a, program, 1, IPPROTO_TCP);
}

inline bool rpcbindAnswers()
{
    sockaddr_in a = loopback(0);
    return pmap_getport(&a, 100000, 2, IPPROTO_TCP) != 0;
}

inline bool portAnswers(unsigned short port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    bool ok = fd >= 0 && connect(fd, (sockaddr*)&a, sizeof a) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// Files that coordinate the test processes (locks and the started portmapper's pid).
inline std::string lockPath(const char* name)
{
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

inline int lockFile(const char* name)
{
    return open(lockPath(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Uses the portmapper for the life of the object, starting one when none runs. The last test
// process that leaves stops a portmapper that a test started; one found running is left alone.
class RpcbindUse {
public:
    RpcbindUse()
        : _gate(lockFile("vordix-test-rpcbind.gate")), _users(lockFile("vordix-test-rpcbind.users"))
    {
        if (_gate < 0 || _users < 0 || flock(_gate, LOCK_EX) < 0)
            return;
        flock(_users, LOCK_SH);
        _ok = rpcbindAnswers() || start();
        flock(_gate, LOCK_UN);
    }

    ~RpcbindUse()
    {
        if (_gate >= 0 && flock(_gate, LOCK_EX) == 0) {
            flock(_users, LOCK_UN);
            if (flock(_users, LOCK_EX | LOCK_NB) == 0) {
                stopStarted();
                flock(_users, LOCK_UN);
            }
            flock(_gate, LOCK_UN);
        }
        if (_gate >= 0)
            close(_gate);
        if (_users >= 0)
            close(_users);
    }

    bool ok() const { return _ok; }

private:
    static std::string pidFile() { return lockPath("vordix-test-rpcbind.pid"); }

    static const char* program()
    {
        for (const char* p : {"/usr/sbin/rpcbind", "/sbin/rpcbind"})
            if (access(p, X_OK) == 0)
                return p;
        return nullptr;
    }

    // Started detached (double fork) so that it outlives this process for the other users.
    bool start()
    {
        const char* prog = program();
        if (!prog || geteuid() != 0)
            return false;
        int pipefd[2];
        if (pipe2(pipefd, O_CLOEXEC) < 0)
            return false;
        pid_t child = fork();
        if (child == 0) {
            setsid();
            pid_t grandchild = fork();
            if (grandchild == 0) {
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                execl(prog, prog, "-f", (char*)nullptr);
                _exit(127);
            }
            ssize_t w = write(pipefd[1], &grandchild, sizeof grandchild);
            _exit(w == sizeof grandchild ? 0 : 1);
        }
        close(pipefd[1]);
        pid_t pid = -1;
        ssize_t r = read(pipefd[0], &pid, sizeof pid);
        close(pipefd[0]);
        waitpid(child, nullptr, 0);
        if (r != sizeof pid || pid <= 0)
            return false;
        int fd =
            open(pidFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        FILE* f = fd < 0 ? nullptr : fdopen(fd, "w");
        if (f) {
            fprintf(f, "%ld\n", (long)pid);
            fclose(f);
        }
        return eventually(rpcbindAnswers);
    }

    static void stopStarted()
    {
        int fd = open(pidFile().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        FILE* f = fd < 0 ? nullptr : fdopen(fd, "r");
        if (!f)
            return;
        long pid = 0;
        int got = fscanf(f, "%ld", &pid);
        fclose(f);
        unlink(pidFile().c_str());
        if (got == 1 && pid > 1 && kill((pid_t)pid, SIGTERM) == 0)
            eventually([] { return !rpcbindAnswers(); });
    }

    int _gate;
    int _users;
    bool _ok = false;
};

// Holds the monitor program's registration for one test process at a time.
class ProgramLock {
public:
    ProgramLock() : _fd(lockFile("vordix-test-famd.lock"))
    {
        _ok = _fd >= 0 && eventually([this] { return flock(_fd, LOCK_EX | LOCK_NB) == 0; }, 240000);
    }
    ~ProgramLock()
    {
        if (_fd >= 0)
            close(_fd);
    }
    bool ok() const { return _ok; }

private:
    int _fd;
    bool _ok;
};

// The daemon, started by the test; it reports its port on standard output once it serves.
class Daemon {
public:
    Daemon() = default;
    ~Daemon() { stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // Its diagnostics go to the file log names (else to the test's standard error); fds, when
    // given, is its descriptor limit.
    bool start(bool registered, const std::string& log = std::string(), rlim_t fds = 0)
    {
        int out[2];
        if (!serviceUserMade() || pipe2(out, O_CLOEXEC) < 0)
            return false;
        std::string prog = std::string(VORDIX_BINARY_DIR) + "/vordix-famd";
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            int err = log.empty() ? 2 : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            rlimit lim = {fds, fds};
            if (fds && setrlimit(RLIMIT_NOFILE, &lim) < 0)
                _exit(126);
            std::string program = std::to_string(MONITOR_PROGRAM);
            if (registered)
                execl(prog.c_str(), prog.c_str(), "-P", program.c_str(), (char*)nullptr);
            else
                execl(prog.c_str(), prog.c_str(), "-n", (char*)nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        pollfd p = {out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, BOUND_MS) > 0 &&
               read(out[0], &c, 1) == 1)
            line.push_back(c);
        close(out[0]);
        unsigned port = 0;
        if (sscanf(line.c_str(), "port %u", &port) != 1 || port == 0) {
            stop();
            return false;
        }
        _port = (unsigned short)port;
        return true;
    }

    // Returns the exit status, or -1 when it was not running.
    int stop()
    {
        if (_pid <= 0)
            return -1;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }

    unsigned short port() const { return _port; }
    pid_t pid() const { return _pid; }

private:
    // Started by root, the daemon serves as its system user, which must exist.
    static bool serviceUserMade()
    {
        if (geteuid() != 0)
            return true;
        pid_t pid = fork();
        if (pid == 0) {
            execl(VORDIX_SOURCE_DIR "/scripts/famd-user", "famd-user", (char*)nullptr);
            _exit(127);
        }
        int status = -1;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    pid_t _pid = -1;
    unsigned short _port = 0;
};

// A listener of the user nobody on a loopback port, as anyone may leave on a port that the
// portmapper still names: it takes one connection and counts the bytes sent on it.
class Squatter {
public:
    Squatter()
    {
        int ports[2];
        if (pipe2(ports, O_CLOEXEC) < 0 || pipe2(_bytes, O_CLOEXEC) < 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) < 0 || setgid(65534) < 0 || setuid(65534) < 0))
                _exit(3);
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a = loopback(0);
            socklen_t n = sizeof a;
            if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) < 0 || ::listen(fd, 4) < 0 ||
                getsockname(fd, (sockaddr*)&a, &n) < 0)
                _exit(2);
            unsigned short port = ntohs(a.sin_port);
            if (write(ports[1], &port, sizeof port) != sizeof port)
                _exit(2);
            long total = 0;
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, BOUND_MS) > 0) {
                int c = accept(fd, nullptr, nullptr);
                char buf[4096];
                for (ssize_t r; c >= 0 && (r = recv(c, buf, sizeof buf, 0)) > 0;)
                    total += r;
            }
            _exit(write(_bytes[1], &total, sizeof total) == sizeof total ? 0 : 2);
        }
        close(ports[1]);
        close(_bytes[1]);
        pollfd p = {ports[0], POLLIN, 0};
        if (poll(&p, 1, BOUND_MS) <= 0 || read(ports[0], &_port, sizeof _port) != sizeof _port)
            _port = 0;
        close(ports[0]);
    }
    ~Squatter()
    {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        close(_bytes[0]);
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;

    unsigned short port() const { return _port; }

    // The bytes it was sent on the connection it took, once that ended (or no connection came
    // within the bound): -1 when it could not tell.
    long bytesReceived()
    {
        long total = -1;
        pollfd p = {_bytes[0], POLLIN, 0};
        if (poll(&p, 1, 2 * BOUND_MS) <= 0 || read(_bytes[0], &total, sizeof total) != sizeof total)
            return -1;
        return total;
    }

private:
    pid_t _pid = -1;
    int _bytes[2] = {-1, -1};
    unsigned short _port = 0;
};

// A temporary directory removed with its contents (files and subdirectories it made).
class TempDir {
public:
    TempDir()
    {
        const char* tmp = getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/famdtest.XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            _path = buf.data();
    }
    ~TempDir()
    {
        if (!_path.empty()) {
            pid_t pid = fork();
            if (pid == 0) {
                execlp("rm", "rm", "-rf", "--one-file-system", _path.c_str(), (char*)nullptr);
                _exit(127);
            }
            waitpid(pid, nullptr, 0);
        }
    }
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// One end of a framed connection.
class FramedSocket {
public:
    explicit FramedSocket(int fd = -1) : _fd(fd) { }
    ~FramedSocket() { close(); }
    FramedSocket(const FramedSocket&) = delete;
    FramedSocket& operator=(const FramedSocket&) = delete;

    void close()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }

    bool connectTo(unsigned short port)
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(port);
        return _fd >= 0 && connect(_fd, (sockaddr*)&a, sizeof a) == 0;
    }

    // Connects only when the daemon takes the connection within boundMs.
    bool connectWithin(unsigned short port, int boundMs)
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(port);
        if (_fd < 0 || (connect(_fd, (sockaddr*)&a, sizeof a) < 0 && errno != EINPROGRESS))
            return false;
        pollfd p = {_fd, POLLOUT, 0};
        int err = 0;
        socklen_t n = sizeof err;
        return poll(&p, 1, boundMs) > 0 && getsockopt(_fd, SOL_SOCKET, SO_ERROR, &err, &n) == 0 &&
               err == 0 && fcntl(_fd, F_SETFL, 0) == 0;
    }

    int fd() const { return _fd; }

    bool sendRaw(const std::string& bytes)
    {
        return send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == (ssize_t)bytes.size();
    }

    static std::string frame(const std::string& body)
    {
        uint32_t n = htonl((uint32_t)body.size());
        return std::string((const char*)&n, 4) + body;
    }

    bool sendFramed(const std::string& body) { return sendRaw(frame(body)); }

    // Reads one framed message within the bound; false on timeout or a closed connection.
    bool receive(std::string* body, int boundMs = BOUND_MS)
    {
        unsigned char word[4];
        if (!readExactly((char*)word, 4, boundMs))
            return false;
        size_t n =
            ((size_t)word[0] << 24) | ((size_t)word[1] << 16) | ((size_t)word[2] << 8) | word[3];
        body->resize(n);
        return readExactly(&(*body)[0], n, boundMs);
    }

    // True when the peer has closed the connection (within the bound).
    bool closedByPeer()
    {
        char c;
        pollfd p = {_fd, POLLIN, 0};
        return poll(&p, 1, BOUND_MS) > 0 && recv(_fd, &c, 1, 0) == 0;
    }

private:
    bool readExactly(char* dst, size_t n, int boundMs)
    {
        for (size_t done = 0; done < n;) {
            pollfd p = {_fd, POLLIN, 0};
            if (poll(&p, 1, boundMs) <= 0)
                return false;
            ssize_t r = recv(_fd, dst + done, n - done, 0);
            if (r <= 0)
                return false;
            done += (size_t)r;
        }
        return true;
    }

    int _fd;
};

} // namespace famdtest

#endif
