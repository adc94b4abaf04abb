// What the daemon may do once it serves.
#ifndef FAMD_PRIVILEGES_H
#define FAMD_PRIVILEGES_H

#include <string>

// Run as root, becomes the system user FAMD_USER for good and keeps of root's capabilities only
// reading and searching any folder, which root's watches need; run as another user, changes
// nothing. False, with why, when that could not be done.
bool famdKeepOnlyReading(std::string* error);

#endif
