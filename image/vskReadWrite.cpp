/*
 * Moves bytes between memory and an image's descriptor or in-memory area, starting wherever
 * image->position stands. Callers position first and then transfer, and track brings the position
 * up to date from the count reached. A system error is left in VSKerrno, while a short count is
 * returned as it is for the caller to judge.
 */
#include "image/vskI.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Advances the tracked position after a transfer; a short one leaves it unknown so that the
// next positioning seeks again.
void track(_vskImage* image, size_t asked, size_t done)
{
    image->position = done == asked ? image->position + done : VSK_NOPOS;
}

ssize_t readArea(_vskImage* image, void* mem, size_t length)
{
    uint64_t end = image->areaOffset + image->areaLength;
    if (image->position == VSK_NOPOS || image->position < image->areaOffset ||
        image->position >= end)
        return 0;
    // With the area at offset 100, 50 bytes long, and position 140, a request for 20 bytes has 10
    // available and copies them from area + 40.
    uint64_t avail = end - image->position;
    size_t n = avail < length ? size_t(avail) : length;
    memcpy(mem, image->area + (image->position - image->areaOffset), n);
    return ssize_t(n);
}

ssize_t readFd(int fd, void* mem, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = read(fd, static_cast<uint8_t*>(mem) + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

} // namespace

ssize_t _vskRead(_vskImage* image, void* mem, size_t length)
{
    ssize_t n = image->access == VSK_ACCESS_STREAM ? readFd(image->fd, mem, length)
                                                   : readArea(image, mem, length);
    if (n < 0) {
        VSKerrno = errno;
        // The descriptor may already have moved by part of the request, so the old position can't
        // be kept.
        image->position = VSK_NOPOS;
        return -1;
    }
    track(image, length, size_t(n));
    return n;
}

ssize_t _vskWrite(_vskImage* image, const void* mem, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(image->fd, static_cast<const uint8_t*>(mem) + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            VSKerrno = errno;
            image->position = VSK_NOPOS;
            return -1;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    track(image, length, done);
    return ssize_t(done);
}
