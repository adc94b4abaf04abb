// The daemon's diagnostics on standard error, filtered by the level clients may set
// (0 errors, 1 requests, 2 events).
#ifndef FAMD_LOG_H
#define FAMD_LOG_H

void famdSetLogLevel(int level);
void famdLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#endif
