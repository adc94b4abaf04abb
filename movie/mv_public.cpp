// The public movie functions: create, open, write and close.

#include "movie/mv_movie.h"

#include "movie/mv_formats.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Makes a stream and runs use on it; the stream goes with the movie, or is destroyed when
// use fails.
template <typename Open, typename Use>
int withStorage(Open open, Use use)
{
    MVstorage storage = nullptr;
    // A failed open ends here without a destroy, so open itself must leave nothing behind when it
    // fails.
    if (open(&storage) != 0)
        return -1;
    // Success means the movie has taken the stream over. On failure it is still ours and is
    // destroyed here, so use must not have destroyed it already.
    if (use(storage) != 0) {
        __mvS_Destroy(storage);
        return -1;
    }
    return 0;
}

} // namespace

int mvCreateWithStorage(MVstorage storage, DMparams* params, DMparams* copy, MVid* out)
{
    MVmovie movie;
    if (__mvMV_Create(storage, params, copy, &movie) != 0)
        return -1;
    // Ends the loading state that creation starts in; change notices from here on mark the movie
    // as needing a write.
    __mvMV_InitDone(movie);
    *out = movie->id;
    return 0;
}

int mvOpenWithStorage(MVstorage storage, MVid* out)
{
    int format;
    MVmovie movie;
    // The format has to be recognised first because it selects the reader. If either step fails,
    // out is not written and the stream stays with the caller.
    if (__mvIsMovieFile(storage, &format) != 0 || __mvReadMovie(format, storage, &movie) != 0)
        return -1;
    *out = movie->id;
    return 0;
}

int mvCreateFile(const char* path, DMparams* params, DMparams* copy, MVid* movie)
{
    // An existing file is emptied at this point, so a failure further on leaves an empty file at
    // the path.
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        __mvSetErrno(errno);
        return -1;
    }
    // This descriptor served only to create or empty the file; the stream opens the path again for
    // itself.
    close(fd);
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithFile(path, O_RDWR, s); },
                       [&](MVstorage st) { return mvCreateWithStorage(st, params, copy, movie); });
}

int mvCreateFD(int fd, DMparams* params, DMparams* copy, MVid* movie)
{
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithFD(fd, 0, s); },
                       [&](MVstorage st) { return mvCreateWithStorage(st, params, copy, movie); });
}

int mvCreateMem(void* addr, int size, DMparams* params, DMparams* copy, MVid* movie)
{
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithMem(addr, size, s); },
                       [&](MVstorage st) { return mvCreateWithStorage(st, params, copy, movie); });
}

// The caller's flags go to the stream as they are, whereas mvCreateFile always asks for reading
// and writing.
int mvOpenFile(const char* path, int flags, MVid* movie)
{
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithFile(path, flags, s); },
                       [&](MVstorage st) { return mvOpenWithStorage(st, movie); });
}

int mvOpenFD(int fd, MVid* movie)
{
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithFD(fd, 0, s); },
                       [&](MVstorage st) { return mvOpenWithStorage(st, movie); });
}

int mvOpenMem(void* addr, int size, MVid* movie)
{
    return withStorage([&](MVstorage* s) { return __mvS_CreateWithMem(addr, size, s); },
                       [&](MVstorage st) { return mvOpenWithStorage(st, movie); });
}

int mvWrite(MVid id)
{
    MVmovie movie;
    if (__mvMV_Find(id, &movie) != 0)
        return -1;
    return __mvMV_Write(movie);
}

namespace {
// Stays null until a playback engine installs its step, and mvClose then goes straight to
// destroying the movie.
int (*playbackCloseHook)(MVid) = nullptr;
} // namespace

void __mvSetPlaybackCloseHook(int (*hook)(MVid movie))
{
    // There is one slot: a later call replaces the earlier hook, and null removes it.
    playbackCloseHook = hook;
}

int mvClose(MVid id)
{
    MVmovie movie;
    if (__mvMV_Find(id, &movie) != 0)
        return -1;
    // Playback threads read the movie's frames: they let go of it before it goes.
    if (playbackCloseHook && playbackCloseHook(id) != 0)
        return -1;
    // Reached only when playback has ended or there is no hook. A failure here is passed on, and
    // the movie may then still be open under the same id.
    return __mvMV_Destroy(movie);
}
