// The positioned read's two-window cache. Windows are W bytes at stream positions A and
// B = A + W; a read moves the pair only as far as it must, and the buffers swap roles so the
// kept window is never copied. A window near the file's end holds fewer than W bytes; a
// read that reaches past what was loaded fails, as an uncached read would.

#include "movie/mv_storage.h"

#include "movie/mv_core.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace {

const int W = MV_CACHE_WINDOW;

// Fills buf with up to W bytes at stream position start; *len gets what the file held.
int loadWindow(MVstorage s, unsigned char* buf, long long start, int* len)
{
    *len = -1;
    int done = 0;
    while (done < W) {
        ssize_t n = pread(s->fd, buf + done, static_cast<size_t>(W - done),
                          static_cast<off_t>(s->baseOffset + start + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            __mvSetErrno(errno);
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<int>(n);
    }
    *len = done;
    return 0;
}

int reload(MVstorage s, int p)
{
    s->cacheStart = p / W * W;
    s->cacheStart2 = s->cacheStart + W;
    if (loadWindow(s, s->cacheBuf, s->cacheStart, &s->cacheLen) != 0)
        return -1;
    return loadWindow(s, s->cacheBuf2, s->cacheStart2, &s->cacheLen2);
}

int shiftBack(MVstorage s)
{
    std::swap(s->cacheBuf, s->cacheBuf2);
    s->cacheLen2 = s->cacheLen;
    s->cacheStart2 = s->cacheStart;
    s->cacheStart -= W;
    return loadWindow(s, s->cacheBuf, s->cacheStart, &s->cacheLen);
}

int shiftForward(MVstorage s)
{
    std::swap(s->cacheBuf, s->cacheBuf2);
    s->cacheLen = s->cacheLen2;
    s->cacheStart = s->cacheStart2;
    s->cacheStart2 += W;
    return loadWindow(s, s->cacheBuf2, s->cacheStart2, &s->cacheLen2);
}

// Brings the windows over [p, p + n).
int placeWindows(MVstorage s, int p, int n)
{
    long long a = s->cacheStart, b = s->cacheStart2, end = static_cast<long long>(p) + n;
    if (s->cacheLen < 0 || s->cacheLen2 < 0 || p < a - W)
        return reload(s, p);
    if (p < a)
        return shiftBack(s);
    if (p < b || end <= b + W)
        return 0;
    if (end > b + 2 * W)
        return reload(s, p);
    return shiftForward(s);
}

} // namespace

int __mvS_CacheRead(MVstorage s, int p, void* buf, int n)
{
    if (p < 0 || n < 0 || p > INT_MAX - 2 * W) {
        __mvSetErrno(EINVAL);
        return -1;
    }
    if (placeWindows(s, p, n) != 0) {
        s->cacheLen = -1; // a half-loaded pair is reloaded by the next read
        return -1;
    }
    long long a = s->cacheStart, b = s->cacheStart2, end = static_cast<long long>(p) + n;
    unsigned char* out = static_cast<unsigned char*>(buf);
    bool fits = end <= b ? end <= a + s->cacheLen
                : p >= b ? end <= b + s->cacheLen2
                         : s->cacheLen == W && end - b <= s->cacheLen2;
    if (!fits) {
        __mvSetErrno(EIO);
        return -1;
    }
    if (end <= b) {
        memcpy(out, s->cacheBuf + (p - a), static_cast<size_t>(n));
    } else if (p >= b) {
        memcpy(out, s->cacheBuf2 + (p - b), static_cast<size_t>(n));
    } else {
        size_t first = static_cast<size_t>(b - p);
        memcpy(out, s->cacheBuf + (p - a), first);
        memcpy(out + first, s->cacheBuf2, static_cast<size_t>(n) - first);
    }
    return 0;
}

int __mvS_CacheFile(MVstorage s, int on)
{
    if (s->kind != MV_S_FD && s->kind != MV_S_FILE)
        return -1;
    if (!on) {
        s->cacheOn = 0;
        return 0;
    }
    s->cacheOn = 1;
    if (s->cacheBuf)
        return 0;
    s->cacheBuf = static_cast<unsigned char*>(malloc(W));
    s->cacheBuf2 = static_cast<unsigned char*>(malloc(W));
    if (!s->cacheBuf || !s->cacheBuf2) {
        free(s->cacheBuf);
        free(s->cacheBuf2);
        s->cacheBuf = s->cacheBuf2 = nullptr;
        s->cacheOn = 0;
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    if (reload(s, 0) != 0) {
        s->cacheLen = -1;
        return -1;
    }
    return 0;
}
