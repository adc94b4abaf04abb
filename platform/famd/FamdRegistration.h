// The daemon's entry with the portmapper, under which clients find its TCP port.
#ifndef FAMD_REGISTRATION_H
#define FAMD_REGISTRATION_H

#include <string>

enum { FAMD_PROGRAM = 391002, FAMD_VERSION = 1 };

// Fails when another daemon, root's or this user's, is registered and answers; a stale entry,
// whose port nobody or another user serves, is replaced. The program number is FAMD_PROGRAM
// unless one of its own is given (tests run a daemon of their own beside the user's that way).
bool famdRegister(unsigned short port, std::string* error, unsigned long program = FAMD_PROGRAM);
void famdUnregister(unsigned long program = FAMD_PROGRAM);

#endif
