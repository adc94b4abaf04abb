// Who is on the other end of a connection, and what that user may watch. The uid a request
// claims is only believed when it is the connection's own.
#ifndef FAMD_ACCESS_H
#define FAMD_ACCESS_H

#include <string>
#include <sys/types.h>

// The owner of the peer's end of a loopback TCP connection, from the kernel's socket table.
bool famdPeerUid(int fd, uid_t* uid);

// Whether uid may learn of changes to path: every directory on the way searchable, and a
// watched directory also readable (its names are reported). For a file watch, path's
// directory is what is checked.
bool famdMayWatch(uid_t uid, const std::string& path, bool fileWatch);

#endif
