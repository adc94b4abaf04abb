// The daemon's entry with the portmapper, under which clients find its TCP port.
#ifndef FAMD_REGISTRATION_H
#define FAMD_REGISTRATION_H

#include <string>

enum { FAMD_PROGRAM = 391002, FAMD_VERSION = 1 };

// Clears the way for this daemon's entry: fails when another daemon, root's, this user's or
// the daemon user's, is registered and answers; a stale entry, whose port nobody or another
// user serves, is withdrawn. The program number is FAMD_PROGRAM unless one of its own is given
// (tests run a daemon of their own beside the user's that way).
bool famdClaim(std::string* error, unsigned long program = FAMD_PROGRAM);
// Registers port under program. The portmapper lets only the user who registered an entry (or
// root) withdraw it: a daemon that changes user registers as the user it serves as.
bool famdRegister(unsigned short port, std::string* error, unsigned long program = FAMD_PROGRAM);
void famdUnregister(unsigned long program = FAMD_PROGRAM);

#endif
