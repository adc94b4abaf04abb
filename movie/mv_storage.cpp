// Storage streams: making, destroying, seek, read and write by kind, the positioned read.

#include "movie/mv_storage.h"

#include "movie/mv_arena.h"
#include "movie/mv_core.h"
#include "platform/ostrel/readdoor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Serves seek, read and write over four kinds of stream, choosing the behaviour from the kind
// field. The create functions start from a zeroed record, fill in what the kind needs and store it
// through out as their last step, so a failed creation leaves out untouched. Descriptor kinds keep
// their position in the kernel, memory and dummy kinds in the record itself. The positioned read
// holds the semaphore over its seek and read together, or over the cache's work; plain calls on
// the same descriptor move the same file position without that lock.
MVstorage newStorage(int kind)
{
    // The empty braces zero the record, so freeStorage can take a stream whose semaphore, buffers
    // or path were not made yet.
    MVstorage s = new (std::nothrow) _MVstorage {};
    if (!s) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return nullptr;
    }
    s->kind = kind;
    // Zero is a valid descriptor, so -1 stands for none.
    s->fd = -1;
    return s;
}

int initSemaphore(MVstorage s)
{
    usptr_t* arena;
    if (__mvPB_GetSharedArena(&arena) != 0)
        return -1;
    // The count of 1 makes the semaphore a lock: the first taker passes and the next waits until
    // it is given back.
    s->sema = usnewsema(arena, 1);
    if (!s->sema) {
        __mvSetErrno(errno);
        return -1;
    }
    return 0;
}

// Leaves the descriptor open and the memory block alone; closing a named file is up to the caller
// of this function. The buffers and the path come from malloc and strdup, hence free for them and
// delete for the record.
void freeStorage(MVstorage s)
{
    if (s->sema) {
        usptr_t* arena;
        if (__mvPB_GetSharedArena(&arena) == 0)
            usfreesema(s->sema, arena);
    }
    free(s->cacheBuf);
    free(s->cacheBuf2);
    free(s->path);
    delete s;
}

bool isDescriptorKind(MVstorage s)
{
    return s->kind == MV_S_FD || s->kind == MV_S_FILE;
}

// A new memory or dummy position; memory positions stay within the block.
int movePosition(MVstorage s, long long target, int* newPos)
{
    if (s->kind == MV_S_MEM && (target < 0 || target > s->memSize)) {
        __mvSetErrno(MV_ERR_MEM_BOUNDS);
        return -1;
    }
    if (target < INT_MIN || target > INT_MAX) {
        __mvSetErrno(EOVERFLOW);
        return -1;
    }
    // Reached only after both checks, so a refused move leaves the position as it was.
    s->position = static_cast<int>(target);
    if (newPos)
        *newPos = s->position;
    return 0;
}

int seekDescriptor(MVstorage s, int offset, int whence, int* newPos)
{
    // Only SEEK_SET needs the base added, as the other two are relative already. With baseOffset
    // 512, a seek to 100 goes to file offset 612 and is reported as 612 - 512 = 100.
    off_t target = whence == SEEK_SET ? static_cast<off_t>(offset) + s->baseOffset : offset;
    off_t at = lseek(s->fd, target, whence);
    if (at < 0) {
        __mvSetErrno(errno);
        return -1;
    }
    if (at - s->baseOffset > INT_MAX) {
        __mvSetErrno(EOVERFLOW);
        return -1;
    }
    if (newPos)
        *newPos = static_cast<int>(at - s->baseOffset);
    return 0;
}

// Moves exactly count bytes through the descriptor; a short transfer is a failure.
template <typename Op, typename Buf>
int transferAll(MVstorage s, Buf buf, int count, Op op)
{
    // The kernel may move fewer bytes than asked, so the loop carries on from done. With count 100
    // and a first transfer of 60, the next call asks for 40 bytes at buf + 60. A count of 0
    // succeeds without any call.
    ssize_t done = 0;
    while (done < count) {
        ssize_t n = op(s->fd, buf + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of file leaves errno as it was: report it as an I/O failure.
            __mvSetErrno(n == 0 ? EIO : errno);
            return -1;
        }
        done += n;
    }
    return 0;
}

// The memory range [position, position + count) lies within the block.
bool memFits(MVstorage s, int count)
{
    // The sum is taken in long long so that a large count cannot overflow int. In a block of 100
    // bytes at position 90, a count of 10 fits exactly and 11 is refused.
    if (count < 0 || static_cast<long long>(s->position) + count > s->memSize) {
        __mvSetErrno(MV_ERR_MEM_BOUNDS);
        return false;
    }
    return true;
}

} // namespace

int __mvS_CreateWithFD(int fd, int, MVstorage* out)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        __mvSetErrno(errno);
        return -1;
    }
    // Records where the descriptor stands without moving it. A descriptor that cannot seek, such
    // as a pipe, fails here, before anything is allocated.
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at > INT_MAX) {
        __mvSetErrno(at < 0 ? errno : EOVERFLOW);
        return -1;
    }
    MVstorage s = newStorage(MV_S_FD);
    if (!s)
        return -1;
    // The low two bits of the flags are the access mode, with the same values as the mode field.
    s->mode = flags & 3;
    s->fd = fd;
    s->baseOffset = static_cast<int>(at);
    if (initSemaphore(s) != 0) {
        freeStorage(s);
        return -1;
    }
    *out = s;
    return 0;
}

int __mvS_CreateWithFile(const char* path, int flags, MVstorage* out)
{
    // A movie only read comes from outside: through the reading door, which takes a file only.
    bool reads = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
    int fd = reads ? RDopen(path) : open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        __mvSetErrno(errno);
        return -1;
    }
    MVstorage s = newStorage(MV_S_FILE);
    if (s) {
        s->fd = fd;
        s->mode = fcntl(fd, F_GETFL) & 3;
        s->path = strdup(path);
        if (!s->path)
            __mvSetErrno(MV_ERR_NO_MEM);
    }
    // The order matters: the semaphore is tried only once the record and its path exist. On
    // failure the descriptor is closed separately, because freeStorage does not do it.
    if (!s || !s->path || initSemaphore(s) != 0) {
        if (s)
            freeStorage(s);
        close(fd);
        return -1;
    }
    *out = s;
    return 0;
}

int __mvS_CreateWithMem(void* addr, int size, MVstorage* out)
{
    // A null address is accepted with size 0, which makes an empty stream.
    if (size < 0 || (!addr && size > 0)) {
        __mvSetErrno(MV_ERR_MEM_BOUNDS);
        return -1;
    }
    MVstorage s = newStorage(MV_S_MEM);
    if (!s)
        return -1;
    s->mode = 2;
    s->memBase = static_cast<unsigned char*>(addr);
    s->memSize = size;
    *out = s;
    return 0;
}

int __mvS_CreateDummy(MVstorage* out)
{
    MVstorage s = newStorage(MV_S_DUMMY);
    if (!s)
        return -1;
    s->mode = 2;
    *out = s;
    return 0;
}

int __mvS_Destroy(MVstorage s)
{
    if (!s)
        return 0;
    // A named file's descriptor was opened here and is closed here; one passed to
    // __mvS_CreateWithFD stays open for its owner.
    if (s->kind == MV_S_FILE)
        close(s->fd);
    freeStorage(s);
    return 0;
}

int __mvS_Seek(MVstorage s, int offset, int whence, int* newPos)
{
    if (isDescriptorKind(s))
        return seekDescriptor(s, offset, whence, newPos);
    if (s->kind != MV_S_MEM && s->kind != MV_S_DUMMY) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    // Worked out in long long, so adding the offset cannot overflow. In a block of 100 bytes,
    // SEEK_END with -10 gives 90, while -101 gives -1 and is refused.
    long long end = s->kind == MV_S_MEM ? s->memSize : s->dummyLength;
    long long from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->position : end;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        __mvSetErrno(EINVAL);
        return -1;
    }
    // A refused memory seek keeps the old position: an out-of-range one would pass later
    // bound checks (a negative position plus a count stays below the size).
    return movePosition(s, from + offset, newPos);
}

int __mvS_Read(MVstorage s, void* buf, int count)
{
    if (isDescriptorKind(s))
        return transferAll(s, static_cast<unsigned char*>(buf), count, ::read);
    if (s->kind != MV_S_MEM) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    if (!memFits(s, count))
        return -1;
    // An empty stream may have a null base, which must not reach memcpy even for zero bytes.
    if (count > 0)
        memcpy(buf, s->memBase + s->position, static_cast<size_t>(count));
    s->position += count;
    return 0;
}

int __mvS_Write(MVstorage s, const void* buf, int count)
{
    if (isDescriptorKind(s))
        return transferAll(s, static_cast<const unsigned char*>(buf), count, ::write);
    if (s->kind == MV_S_DUMMY) {
        if (count < 0) {
            __mvSetErrno(EINVAL);
            return -1;
        }
        // Nothing is stored: the write just advances the position by count, and fails if that
        // would pass INT_MAX.
        return movePosition(s, static_cast<long long>(s->position) + count, nullptr);
    }
    if (s->kind != MV_S_MEM) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    if (!memFits(s, count))
        return -1;
    if (count > 0)
        memcpy(s->memBase + s->position, buf, static_cast<size_t>(count));
    s->position += count;
    return 0;
}

int __mvS_SeeknRead(MVstorage s, int pos, void* buf, int count)
{
    if (s->sema && uspsema(s->sema) < 0) {
        __mvSetErrno(errno);
        return -1;
    }
    int rc;
    // A count of at most one window can touch no more than two neighbouring windows, which is what
    // the cache holds. Larger reads go through the descriptor.
    if (s->cacheOn && count >= 0 && count <= MV_CACHE_WINDOW)
        rc = __mvS_CacheRead(s, pos, buf, count);
    else
        rc = __mvS_Seek(s, pos, SEEK_SET) == 0 && __mvS_Read(s, buf, count) == 0 ? 0 : -1;
    // Reached after a failed read too, since returning early would leave the semaphore taken and
    // block the next reader.
    if (s->sema)
        usvsema(s->sema);
    return rc;
}

int __mvS_Truncate(MVstorage s, int length)
{
    if (!isDescriptorKind(s))
        return 0;
    // The length counts from position 0, so with baseOffset 512 a length of 1000 cuts the file at
    // 1512.
    if (ftruncate(s->fd, static_cast<off_t>(s->baseOffset) + length) != 0) {
        __mvSetErrno(errno);
        return -1;
    }
    return 0;
}

int __mvS_FileMode(MVstorage s)
{
    return s->mode;
}
