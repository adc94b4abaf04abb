#include "platform/famd/FamdPeer.h"

#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool endpoints(int fd, sockaddr_in* mine, sockaddr_in* peer)
{
    socklen_t n = sizeof *mine;
    if (getsockname(fd, (sockaddr*)mine, &n) < 0 || mine->sin_family != AF_INET)
        return false;
    n = sizeof *peer;
    return getpeername(fd, (sockaddr*)peer, &n) == 0 && peer->sin_family == AF_INET;
}

// The kernel prints an IPv4 address as the raw 32-bit word in hex, an IPv6 one as four such
// words, and the port in host order. An IPv4 address seen by an IPv6 socket is ::ffff:a.b.c.d.
bool sameEnd(const char* addr, unsigned port, const sockaddr_in& end)
{
    char v4[9];
    snprintf(v4, sizeof v4, "%08X", (unsigned)end.sin_addr.s_addr);
    size_t n = strlen(addr);
    bool same = (n == 8 && strcasecmp(addr, v4) == 0) ||
                (n == 32 && strncasecmp(addr, "0000000000000000FFFF0000", 24) == 0 &&
                 strcasecmp(addr + 24, v4) == 0);
    return same && port == ntohs(end.sin_port);
}

// Looks for the socket whose local end is `local` and whose remote end is `remote`.
bool ownerIn(const char* table, const sockaddr_in& local, const sockaddr_in& remote, uid_t* uid)
{
    FILE* f = fopen(table, "re");
    if (!f)
        return false;
    char line[512];
    bool found = false;
    if (!fgets(line, sizeof line, f)) // heading
        line[0] = '\0';
    while (!found && fgets(line, sizeof line, f)) {
        char laddr[33], raddr[33];
        unsigned lport, rport;
        unsigned long owner;
        if (sscanf(line, " %*d: %32[0-9A-Fa-f]:%x %32[0-9A-Fa-f]:%x %*x %*x:%*x %*x:%*x %*x %lu",
                   laddr, &lport, raddr, &rport, &owner) != 5)
            continue;
        if (sameEnd(laddr, lport, local) && sameEnd(raddr, rport, remote)) {
            *uid = (uid_t)owner;
            found = true;
        }
    }
    fclose(f);
    return found;
}

} // namespace

bool famdPeerUid(int fd, uid_t* uid)
{
    sockaddr_in mine, peer;
    if (!endpoints(fd, &mine, &peer))
        return false;
    return ownerIn("/proc/net/tcp", peer, mine, uid) || ownerIn("/proc/net/tcp6", peer, mine, uid);
}

bool famdPeerTrusted(int fd)
{
    uid_t owner;
    return famdPeerUid(fd, &owner) && (owner == 0 || owner == geteuid());
}
