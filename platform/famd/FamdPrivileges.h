// What the daemon may do once it serves.
#ifndef FAMD_PRIVILEGES_H
#define FAMD_PRIVILEGES_H

#include <string>

// Run as root, gives up for good every capability but reading and searching any folder,
// which root's watches need; run as another user, changes nothing. False, with why, when the
// capabilities could not be lowered.
bool famdKeepOnlyReading(std::string* error);

#endif
