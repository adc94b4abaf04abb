// Cached-file handles: opening and closing, flushing, positioning and the read hook.
#include "engine/base/bio_private.h"
#include "engine/base/err.h"
#include "engine/base/os.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {

// The handle record with the absolute path stored at its end; null when memory runs out or
// the current directory cannot be had.
_Bio* newHandle(const char* path)
{
    char cwd[PATH_MAX];
    const char* dir = "";
    if (!_BIOabsolutePath(path)) {
        if (!OSgetCwd(cwd, (int)sizeof(cwd))) {
            _BIOsetSysError(BIO_ERR_OPEN);
            return nullptr;
        }
        dir = cwd;
    }
    // The sum counts the separator: /home/u and a.idx give 7 + 1 + 5 = 13, and the allocation adds
    // a byte for the zero. For an absolute path dir is empty and the extra place holds the path's
    // own zero, so memcpy takes length bytes.
    size_t length = strlen(dir) + 1 + strlen(path);
    _Bio* file = (_Bio*)OScalloc(offsetof(_Bio, path) + length + 1);
    if (!file) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "new BioId");
        return nullptr;
    }
    if (*dir)
        snprintf(file->path, length + 1, "%s%c%s", dir, '/', path);
    else
        memcpy(file->path, path, length); // the path and its zero
    file->fd = -1;
    return file;
}

// _BIOopenCounted has counted the descriptor, so a failure after the open must go through
// _BIOcloseFd, which takes it off the count again.
int openDescriptor(_Bio* file, const char* path, int flags)
{
    if (_BIOmakeRoom() < 0)
        return -1;
    file->fd = _BIOopenCounted(path, flags);
    if (file->fd < 0) {
        _BIOsetSysError(BIO_ERR_OPEN);
        return -1;
    }
    if (OSfile(path) == 0) {
        _BIOsetSysError(BIO_ERR_STAT);
        _BIOcloseFd(file);
        return -1;
    }
    return 0;
}

// Visits the blocks any handle has loaded of the same file, but only within this handle's pool.
// The visitor must leave the recycling list alone, since the walk reads b->next after the visit.
template <typename Visit>
void forFileBlocks(_Bio* file, Visit visit)
{
    for (_BioBlock* b = file->pool->head; b; b = b->next)
        if (b->valid && b->device == file->device && b->inode == file->inode)
            visit(b);
}

} // namespace

_Bio* BIOnew(_BioPool* pool, const char* path, int flags, int)
{
    // From here each failure exit calls _BIOsysClean to balance this _BIOsysInit; on success
    // BIOdestroy does it.
    if (!path || _BIOsysInit() < 0)
        return nullptr;
    if (!pool)
        pool = _BIOglobalPool();
    if ((pool->blockSize <= 0 || pool->blockCount <= 0) && BIOresizePool(pool, 4096, 4) < 0) {
        _BIOsysClean();
        return nullptr;
    }
    _Bio* file = newHandle(path);
    if (!file) {
        _BIOsysClean();
        return nullptr;
    }
    // Blocks are read before they are partly overwritten, so write-only must read too.
    if ((flags & O_ACCMODE) == O_WRONLY)
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    int append = flags & O_APPEND;
    flags &= ~O_APPEND;
    if (openDescriptor(file, path, flags) < 0) {
        int error = errno; // the open's reason, for the caller to tell
        OSfree(file);
        _BIOsysClean();
        errno = error;
        return nullptr;
    }
    file->pool = pool;
    // Identity and size are taken after the open, because O_CREAT may only now have made the file
    // and O_TRUNC may have emptied it.
    file->device = (dev_t)OSdeviceNum(path);
    file->inode = (ino_t)OSinodeNum(path);
    file->size = OSfileSize(path);
    file->position = append ? file->size : 0;
    file->openFlags = flags & ~(O_CREAT | O_TRUNC);
    BIOclearError();
    _BIOaddToList(file);
    return file;
}

int BIOdestroy(_Bio* file)
{
    if (!file)
        return 0;
    int result = 0;
    // Blocks loaded by other handles of the file go too, written through this one, so no block
    // left in the pool names the freed handle as its owner.
    forFileBlocks(file, [&](_BioBlock* b) {
        _BIOhashUnlink(file->pool, b);
        b->valid = 0;
        if (b->dirty && _BIOwriteBack(b, file) < 0)
            result = -1;
        b->dirty = 0;
    });
    _BIOcloseFd(file);
    _BIOremoveFromList(file);
    OSfree(file);
    _BIOsysClean();
    return result;
}

int BIOflush(_Bio* file)
{
    int result = 0;
    bool noFd = false;
    forFileBlocks(file, [&](_BioBlock* b) {
        if (noFd || !b->dirty)
            return;
        // Without a descriptor no further block can be written, so the rest are skipped; after a
        // failed write the others are still tried.
        if (_BIOgetFd(file) < 0)
            noFd = true;
        else if (_BIOwriteBack(b, file) < 0)
            result = -1;
    });
    return noFd ? -1 : result;
}

long BIOsetSeek(_Bio* file, long offset, int whence)
{
    long base;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = file->position;
        break;
    case 2:
        base = file->size;
        break;
    default:
        _BIOsetError(BIO_ERR_ARGUMENT);
        return -1;
    }
    long target = base + offset;
    // With size 100, whence 2 and offset -130 the target is -30: it is returned as it is and the
    // position stays. A target beyond the size is accepted.
    if (target < 0) {
        _BIOsetError(BIO_ERR_NEGATIVE);
        return target;
    }
    file->position = target;
    return target;
}

long BIOinqSeek(_Bio* file)
{
    return file->position;
}

int BIOctl(_Bio* file, int command, void* argument)
{
    if (command != 0) {
        _BIOsetError(BIO_ERR_ARGUMENT);
        return -1;
    }
    // Both fields are copied, so the argument record may go after the call. Blocks already cached
    // are not passed to the new hook.
    const BioReadHookArg* hook = (const BioReadHookArg*)argument;
    file->readHook = hook ? hook->hook : nullptr;
    file->readHookData = hook ? hook->data : nullptr;
    return 0;
}
