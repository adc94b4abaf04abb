#ifndef OSTREL_KWBDLADD_H
#define OSTREL_KWBDLADD_H
#pragma GCC visibility push(default)

// Adds a shared library to the running process by name, its symbols visible to every library
// loaded after it. Callers name libraries by the names the system has always used; those that
// Debian ships under another name are looked up under that name (the GL libraries under their
// run-time names, the 3D toolkit under the names of the scene libraries). lazy non-zero binds
// functions on first call. 0 when the library is in the process, -1 when it cannot be loaded.

#ifdef __cplusplus
extern "C" {
#endif

int kwbdladd(const char* name, int lazy);
// The name kwbdladd loads for name (name itself when it has no other).
const char* kwbdlname(const char* name);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
