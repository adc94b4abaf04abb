// The one way a file that comes from outside the program is opened for reading.
//
// Only a regular file is opened: a named pipe, a device or a folder is refused at once, never
// waited on (the open does not block, the kind is checked on the descriptor, then reads block
// as usual). Every descriptor is close-on-exec, so programs started later inherit none. A file
// read whole is refused past the caller's bound, before any of it is read. On failure errno
// holds the reason and why (when given) a line that names the file and the reason, for the
// caller to show where the user sees it.
#ifndef PLATFORM_OSTREL_READDOOR_H
#define PLATFORM_OSTREL_READDOOR_H

#include <stddef.h>
#include <stdio.h>

#include <string>
#pragma GCC visibility push(default)

// What a caller may ask of the door beyond a regular file: RD_NO_LINK refuses a path whose
// last step is a symbolic link (for a file that must be the very name in its folder).
enum { RD_NO_LINK = 1 };

// A read-only descriptor on the regular file at path, or -1.
int RDopen(const char* path, std::string* why = nullptr, int options = 0);
// The same check for a descriptor that another layer opened with O_NONBLOCK: fd itself when it
// is a regular file (its O_NONBLOCK cleared), else -1 with fd closed. A negative fd gives -1,
// the open's errno kept.
int RDadopt(int fd, const char* path, std::string* why = nullptr);
// RDopen as a stream.
FILE* RDfopen(const char* path, std::string* why = nullptr, int options = 0);
// The whole regular file at path into bytes; false when it cannot be read or holds more than
// bound bytes (errno EFBIG).
bool RDreadWhole(const char* path, size_t bound, std::string& bytes, std::string* why = nullptr,
                 int options = 0);
// The same for a descriptor that RDopen or RDadopt gave (the engine's checked opens); fd is
// closed in every case.
bool RDreadWholeFrom(int fd, const char* path, size_t bound, std::string& bytes,
                     std::string* why = nullptr);
// True when path is a regular file of at most bound bytes (EFBIG past it), as a reader that
// opens it again by name and reads it to its end (a tokenizer) finds it.
bool RDcheckWhole(const char* path, size_t bound, std::string* why = nullptr);
// The line RDopen and the others give in why: "path: reason", the reason from errno (for a
// refusal of the door, the kind of what path names).
std::string RDwhy(const char* path);
// The reason alone, for a line that puts the path elsewhere.
std::string RDreason(const char* path);

#pragma GCC visibility pop
#endif
