// The descriptor manager: handles listed by the last use of their descriptors, at most
// BIO__MAX_FDS descriptors open, and the least recently used one closed to make room.
#include "engine/base/bio_private.h"
#include "engine/base/os.h"

#include <errno.h>
#include <sys/stat.h>

int32_t BIO__NUM_FDS = 0;
int32_t BIO__MAX_FDS = 0;

namespace {

enum { FDS_FALLBACK = 10, FDS_CEILING = 40 };

_Bio* LRU = nullptr;
_Bio* MRU = nullptr;

} // namespace

int _BIOabsolutePath(const char* path)
{
    return path[0] == '/';
}

void _BIOaddToList(_Bio* file)
{
    file->newer = nullptr;
    file->older = MRU;
    if (MRU)
        MRU->newer = file;
    MRU = file;
    if (!LRU)
        LRU = file;
}

void _BIOremoveFromList(_Bio* file)
{
    if (file->older)
        file->older->newer = file->newer;
    else
        LRU = file->newer;
    if (file->newer)
        file->newer->older = file->older;
    else
        MRU = file->older;
    file->older = file->newer = nullptr;
}

int _BIOfreeFd(void)
{
    for (_Bio* f = LRU; f; f = f->newer)
        if (f->fd >= 0) {
            _BIOcloseFd(f);
            return 0;
        }
    _BIOsetError(BIO_ERR_NO_FD);
    return -1;
}

void _BIOcloseFd(_Bio* file)
{
    if (file->fd < 0)
        return;
    OSclose(file->fd);
    file->fd = -1;
    BIO__NUM_FDS--;
}

int _BIOmakeRoom(void)
{
    return BIO__NUM_FDS >= BIO__MAX_FDS ? _BIOfreeFd() : 0;
}

// A block file written (an index rebuilt in place) is opened as the engine opens every file it
// writes; one only read, through the reading door.
static int openBlockFile(const char* path, int flags)
{
    return _OSflagsWrite(flags) ? OSopenWrite(path, flags) : _OSopenRead(path, flags);
}

int _BIOopenCounted(const char* path, int flags)
{
    int fd = openBlockFile(path, flags);
    if (fd < 0 && errno == EMFILE && _BIOfreeFd() == 0)
        fd = openBlockFile(path, flags);
    if (fd >= 0)
        BIO__NUM_FDS++;
    return fd;
}

int _BIOgetFd(_Bio* file)
{
    if (file != MRU) {
        _BIOremoveFromList(file);
        _BIOaddToList(file);
    }
    if (file->fd >= 0)
        return 0;
    if (_BIOmakeRoom() < 0)
        return -1;
    int fd = _BIOopenCounted(file->path, file->openFlags);
    if (fd < 0) {
        _BIOsetSysError(BIO_ERR_REOPEN);
        return -1;
    }
    // A file replaced under its name (a book compiled again and renamed into place) is another
    // file: reading it through this handle would mix its bytes with the old file's cached
    // blocks, so the handle stays closed and every read through it fails.
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != file->device || st.st_ino != file->inode) {
        OSclose(fd);
        BIO__NUM_FDS--;
        errno = ESTALE;
        _BIOsetSysError(BIO_ERR_REOPEN);
        return -1;
    }
    file->fd = fd;
    return 0;
}

void _BIOinitMaxFds(void)
{
    int limit = OSgetMaxFds() * 3 / 4;
    if (limit <= 0)
        limit = FDS_FALLBACK;
    if (limit > FDS_CEILING)
        limit = FDS_CEILING;
    BIO__MAX_FDS = limit;
}
