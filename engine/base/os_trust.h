/* Whether a settings file found in a place others may write to can be believed. */
#ifndef VORDIX_ENGINE_OS_TRUST_H
#define VORDIX_ENGINE_OS_TRUST_H

/* 1 when the file exists, belongs to the process's effective user and cannot be written by its
 * group or by others; 0 otherwise. */
int OSfileTrusted(const char* path);

#endif
