// Who owns the other end of a loopback TCP connection. The daemon asks it of its clients; the
// client asks it of the daemon it was sent to, since any local user can listen on a port the
// portmapper still names after the daemon has gone.
#ifndef FAMD_PEER_H
#define FAMD_PEER_H

#include <sys/types.h>

// The owner of the peer's socket, from the kernel's socket tables (an IPv6 socket that took
// the IPv4 connection included). False when the connection is not found there.
bool famdPeerUid(int fd, uid_t* uid);

// Whether the peer of fd is root's or this process's own user's.
bool famdPeerTrusted(int fd);

#endif
