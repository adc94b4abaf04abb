// Who owns the other end of a loopback TCP connection. The daemon asks it of its clients; the
// client asks it of the daemon it was sent to, since any local user can listen on a port the
// portmapper still names after the daemon has gone.
#ifndef FAMD_PEER_H
#define FAMD_PEER_H

#include <sys/types.h>

// The system user the daemon serves as once it has started as root.
#define FAMD_USER "vordix-famd"

// The owner of the peer's socket, as the kernel's socket diagnostics give it for that very
// socket. False when the socket is not found or is open in no process any more (closed by its
// client before the connection was taken): its owner is then unknown.
bool famdPeerUid(int fd, uid_t* uid);

// The owner of the server at the other end of a connection this process made: the socket that
// took it, or the listener where it still waits to be taken.
bool famdServerUid(int fd, uid_t* uid);

// The uid of FAMD_USER, or (uid_t)-1 when there is no such user.
uid_t famdDaemonUid();

// Whether the server at the other end of fd is root's, this process's own user's, or the
// daemon's system user's.
bool famdPeerTrusted(int fd);

#endif
