#include "locations/sources/GlimSocks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

typedef int (*SocksInitFn)(char* programName);
typedef int (*RconnectFn)(int socket, const struct sockaddr* address, socklen_t length);

SocksInitFn socksInit = nullptr;
RconnectFn rconnect = nullptr;

const int probeLimitMs = 30000;

// Ends a child process that the library's initialiser ends through exit: at once, running
// nothing of its copy of this process (buffers, exit handlers, a sanitizer's leak check).
void endAtOnce()
{
    _exit(1);
}

// Whether a child process survives loading the library. The library's initialiser may end
// the process itself, with any status (exit(0) for an empty SOCKS_SERVER), so the child says
// it lived with a byte on a pipe that only the code after dlopen writes; a child that neither
// writes nor ends in time is stopped.
bool loadsSafely()
{
    int lived[2];
    if (pipe2(lived, O_CLOEXEC) < 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(lived[0]);
        atexit(endAtOnce);
        if (dlopen(VORDIX_SOCKS_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
            char byte = 1;
            (void)!write(lived[1], &byte, 1);
        }
        _exit(0);
    }
    close(lived[1]);
    bool ok = false;
    if (child > 0) {
        // Readable with the byte, or at the pipe's end once the child is gone.
        pollfd ready = {lived[0], POLLIN, 0};
        while (poll(&ready, 1, probeLimitMs) < 0 && errno == EINTR) { }
        char byte = 0;
        fcntl(lived[0], F_SETFL, O_NONBLOCK);
        ok = read(lived[0], &byte, 1) == 1;
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
    }
    close(lived[0]);
    return ok;
}

bool load(JmStr& error)
{
    if (socksInit && rconnect)
        return true;
    if (!loadsSafely()) {
        error = "The SOCKS client cannot use the SOCKS server named by SOCKS_SERVER";
        return false;
    }
    void* library = dlopen(VORDIX_SOCKS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = "Cannot load the SOCKS client library: " | JmStr(dlerror());
        return false;
    }
    socksInit = reinterpret_cast<SocksInitFn>(dlsym(library, "SOCKSinit"));
    rconnect = reinterpret_cast<RconnectFn>(dlsym(library, "Rconnect"));
    if (!socksInit || !rconnect) {
        error = "The SOCKS client library lacks SOCKSinit or Rconnect";
        return false;
    }
    return true;
}

} // namespace

bool GlimSocks::init(const char* programName, JmStr& error)
{
    if (!load(error))
        return false;
    socksInit(const_cast<char*>(programName));
    return true;
}

int GlimSocks::connect(int socket, const struct sockaddr* address, socklen_t length)
{
    if (!rconnect) {
        errno = ENOSYS;
        return -1;
    }
    return rconnect(socket, address, length);
}
