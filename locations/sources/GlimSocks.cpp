#include "locations/sources/GlimSocks.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

typedef int (*SocksInitFn)(char* programName);
typedef int (*RconnectFn)(int socket, const struct sockaddr* address, socklen_t length);

SocksInitFn socksInit = nullptr;
RconnectFn rconnect = nullptr;

// Whether a child process survives loading the library.
bool loadsSafely()
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        void* probe = dlopen(VORDIX_SOCKS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        _exit(probe ? 0 : 1);
    }
    int status;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
