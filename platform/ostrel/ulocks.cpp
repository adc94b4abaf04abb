// Named arenas over process memory; counting semaphores over POSIX sem_t, poll semaphores
// over semaphore-mode eventfds (a read takes one unit, the descriptor is readable while
// units remain).

#include "platform/ostrel/ulocks.h"

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <semaphore.h>
#include <sys/eventfd.h>
#include <unistd.h>

// An arena holds nothing but its name; the semaphores made from it are not recorded in it, so the
// caller must free each one by itself.
struct _usptr {
    std::string name;
};

struct _usema {
    bool poll;
    sem_t sem; // counting kind
    int fd; // poll kind
};

namespace {

// Held by usinit from the search to the push, so that two threads asking for the same new name get
// one arena, not two.
std::mutex arenasLock;
std::vector<usptr_t*>& arenas()
{
    // Never destroyed: arenas outlive every static destructor that may still use them.
    static std::vector<usptr_t*>* list = new std::vector<usptr_t*>;
    return *list;
}

} // namespace

int usconfig(int, ...)
{
    return 0;
}

usptr_t* usinit(const char* name)
{
    if (!name) {
        errno = EINVAL;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(arenasLock);
    for (usptr_t* a : arenas())
        if (a->name == name)
            return a;
    usptr_t* a = new (std::nothrow) usptr_t {name};
    if (!a) {
        errno = ENOMEM;
        return nullptr;
    }
    arenas().push_back(a);
    return a;
}

usema_t* usnewsema(usptr_t* arena, int count)
{
    if (!arena || count < 0) {
        errno = EINVAL;
        return nullptr;
    }
    usema_t* s = new (std::nothrow) usema_t {};
    if (!s) {
        errno = ENOMEM;
        return nullptr;
    }
    s->poll = false;
    s->fd = -1;
    // The 0 shares the semaphore among the threads of this process only. A count above the
    // system's limit fails here, with errno left as sem_init set it.
    if (sem_init(&s->sem, 0, static_cast<unsigned>(count)) != 0) {
        delete s;
        return nullptr;
    }
    return s;
}

// A poll semaphore is left untouched, since its descriptor is closed by usfreepollsema. No thread
// may still be waiting in uspsema on the semaphore.
void usfreesema(usema_t* sema, usptr_t*)
{
    if (!sema || sema->poll)
        return;
    sem_destroy(&sema->sem);
    delete sema;
}

int uspsema(usema_t* sema)
{
    if (!sema) {
        errno = EINVAL;
        return -1;
    }
    if (sema->poll) {
        uint64_t unit;
        if (read(sema->fd, &unit, sizeof unit) == static_cast<ssize_t>(sizeof unit))
            return 1;
        // The descriptor does not block, so EAGAIN means the count was 0, which is an answer and
        // not a failure.
        return errno == EAGAIN ? 0 : -1;
    }
    // A signal handler can interrupt the wait before a unit is taken, so EINTR starts it again.
    while (sem_wait(&sema->sem) != 0)
        if (errno != EINTR)
            return -1;
    return 1;
}

int usvsema(usema_t* sema)
{
    if (!sema) {
        errno = EINVAL;
        return -1;
    }
    if (sema->poll) {
        uint64_t unit = 1;
        return write(sema->fd, &unit, sizeof unit) == static_cast<ssize_t>(sizeof unit) ? 0 : -1;
    }
    return sem_post(&sema->sem);
}

usema_t* usnewpollsema(usptr_t* arena, int count)
{
    if (!arena || count < 0) {
        errno = EINVAL;
        return nullptr;
    }
    usema_t* s = new (std::nothrow) usema_t {};
    if (!s) {
        errno = ENOMEM;
        return nullptr;
    }
    s->poll = true;
    // EFD_SEMAPHORE makes a read take 1 instead of the whole count: made with 3, three reads
    // succeed and the fourth fails at once because of EFD_NONBLOCK.
    s->fd = eventfd(static_cast<unsigned>(count), EFD_SEMAPHORE | EFD_NONBLOCK | EFD_CLOEXEC);
    if (s->fd < 0) {
        delete s;
        return nullptr;
    }
    return s;
}

// The descriptor exists from the semaphore's making on; opening hands it out.
int usopenpollsema(usema_t* sema, int)
{
    if (!sema || !sema->poll) {
        errno = EINVAL;
        return -1;
    }
    return sema->fd;
}

// The descriptor stays open, so units can still be taken and given back until usfreepollsema
// closes it.
int usclosepollsema(usema_t* sema)
{
    if (!sema || !sema->poll) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

void usfreepollsema(usema_t* sema, usptr_t*)
{
    if (!sema || !sema->poll)
        return;
    close(sema->fd);
    delete sema;
}
