#include "locations/sources/GlimSocks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

typedef int (*SocksInitFn)(char* programName);
typedef int (*RconnectFn)(int socket, const struct sockaddr* address, socklen_t length);

SocksInitFn socksInit = nullptr;
RconnectFn rconnect = nullptr;

// Whether a child process survives loading the library. The library's initialiser may end
// the process itself, with any status (exit(0) for an empty SOCKS_SERVER), so the child says
// it lived with a byte on a pipe that only the code after dlopen writes.
bool loadsSafely()
{
    int lived[2];
    if (pipe2(lived, O_CLOEXEC) < 0)
        return false;
    // The child may end through exit, which flushes a copy of this process's buffers.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(lived[0]);
        if (dlopen(VORDIX_SOCKS_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
            char byte = 1;
            (void)!write(lived[1], &byte, 1);
        }
        _exit(0);
    }
    close(lived[1]);
    bool ok = false;
    if (child > 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Read once the child is gone, so that nothing it left running can hold the pipe open.
        char byte = 0;
        fcntl(lived[0], F_SETFL, O_NONBLOCK);
        ok = read(lived[0], &byte, 1) == 1;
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
