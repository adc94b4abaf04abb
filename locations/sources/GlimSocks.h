#ifndef GLIMSOCKS_H
#define GLIMSOCKS_H

#include "jmds/JmStr.h"

#include <sys/socket.h>

// The SOCKS client library of the web-site search client, loaded on first use. Loading it
// reads the SOCKS settings of the environment and ends the process when they are unusable
// (with status 0 when SOCKS_SERVER is empty), so a child process tries that first; the library
// is loaded here only when the child came back from loading it.
class GlimSocks {
public:
    // Loads the library (once per process) and runs its SOCKSinit; false with a text for the
    // user when the library cannot be used.
    static bool init(const char* programName, JmStr& error);
    // Connects through the SOCKS server; as connect otherwise. Only after init succeeded.
    static int connect(int socket, const struct sockaddr* address, socklen_t length);
};

#endif
