// What the engine's threads share to start, wait and end: a stop flag with a wake-up
// descriptor (a thread ends when it sees the flag; whoever stops it joins it), the short nap
// of the polled handshakes, and memory pinning.

#include "movie/playback/mvpb.h"

#include "movie/mv_arena.h"
#include "movie/mv_core.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

int __mvPB_InitStop(MVthreadStop* stop)
{
    stop->stop = 0;
    stop->wakeFD = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return stop->wakeFD < 0 ? __mvFail(errno) : 0;
}

void __mvPB_FreeStop(MVthreadStop* stop)
{
    if (stop->wakeFD >= 0)
        close(stop->wakeFD);
    stop->wakeFD = -1;
}

void __mvPB_RequestStop(MVthreadStop* stop)
{
    stop->stop = 1;
    __mvPB_Wake(stop);
}

void __mvPB_Wake(MVthreadStop* stop)
{
    uint64_t one = 1;
    if (stop->wakeFD >= 0)
        (void)!write(stop->wakeFD, &one, sizeof one);
}

void __mvPB_DrainWake(MVthreadStop* stop)
{
    uint64_t count;
    if (stop->wakeFD >= 0)
        (void)!read(stop->wakeFD, &count, sizeof count);
}

// The handshakes poll a flag that another thread clears within a frame: a millisecond apart.
void __mvPB_Nap()
{
    timespec ms = {0, 1000000};
    nanosleep(&ms, nullptr);
}

void __mvPB_Drain(usema_t* sema)
{
    if (sema)
        while (uspsema(sema) == 1) { }
}

// Pinning keeps frames from being paged out during playback; where the locked-memory limit
// is too small it is done without, and said once.
int __mvPB_Pin(void* buf, int size)
{
    static std::atomic<bool> warned {false};
    if (mlock(buf, static_cast<size_t>(size)) == 0)
        return 1;
    if (!warned.exchange(true))
        fprintf(stderr, "movie playback: buffers not locked in memory (%s)\n", strerror(errno));
    return 0;
}

void __mvPB_Unpin(void* buf, int size, int pinned)
{
    if (pinned)
        munlock(buf, static_cast<size_t>(size));
}

usptr_t* __mvPB_Arena()
{
    usptr_t* arena = nullptr;
    return __mvPB_GetSharedArena(&arena) == 0 ? arena : nullptr;
}

int __mvPB_NewPollSema(usema_t** sema, int* fd)
{
    if (*sema)
        return 0;
    usptr_t* arena = __mvPB_Arena();
    if (!arena)
        return -1;
    *sema = usnewpollsema(arena, 0);
    if (!*sema)
        return __mvFail(errno);
    *fd = usopenpollsema(*sema, 0600);
    return *fd < 0 ? __mvFail(errno) : 0;
}

void __mvPB_FreePollSema(usema_t** sema, int* fd)
{
    if (!*sema)
        return;
    usclosepollsema(*sema);
    usfreepollsema(*sema, __mvPB_Arena());
    *sema = nullptr;
    *fd = 0;
}
