#ifndef RWIO_H
#define RWIO_H

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

// Writes all n bytes at offset at, however many writes that takes; false on an error.
inline bool rwWriteAll(int fd, const char* p, size_t n, off_t at)
{
    while (n > 0) {
        ssize_t done = pwrite(fd, p, n, at);
        if (done < 0)
            return false;
        p += done;
        n -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

#endif
