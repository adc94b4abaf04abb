// The daemon's entry with the portmapper, under which clients find its TCP port.
#ifndef FAMD_REGISTRATION_H
#define FAMD_REGISTRATION_H

#include <string>

enum { FAMD_PROGRAM = 391002, FAMD_VERSION = 1 };

// Fails when another daemon is registered and answers; a stale entry is replaced.
bool famdRegister(unsigned short port, std::string* error);
void famdUnregister();

#endif
