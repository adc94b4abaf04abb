// Streams, descriptors, diagnostic printing and record locks.
#include "engine/base/os.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>

#include "engine/base/os_opened.h"
#include "platform/ostrel/readdoor.h"
#include "platform/ostrel/savedoor.h"

int _OSstreamFlags(const char* mode)
{
    static const char kinds[] = "rwa";
    static const int created[] = {0, O_CREAT | O_TRUNC, O_CREAT | O_APPEND};
    const char* kind = mode[0] ? strchr(kinds, mode[0]) : nullptr;
    if (!kind)
        return -1;
    int flags = created[kind - kinds];
    if (strchr(mode, '+'))
        flags |= O_RDWR;
    else
        flags |= mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (strchr(mode, 'x'))
        flags |= O_EXCL;
    return flags;
}

// A file opened only to be read comes from outside: it goes through the reading door.
static bool readsFile(int flags)
{
    return !_OSflagsWrite(flags) && !(flags & (O_DIRECTORY | O_PATH));
}

// Every open of the engine passes here: a name only read goes through the reading door (a
// regular file only, refused without waiting), a name written is opened in place as the save
// door walks it, and a checked name is opened only as checked.
// asked: the open asks for the check of the name, whichever request made it.
static int openThroughDoor(const char* path, int flags, int asked)
{
    if (!path)
        return -1;
    // The programs the engine starts inherit none of its files.
    flags |= O_CLOEXEC;
    bool reads = readsFile(flags);
    if (reads)
        flags |= O_NONBLOCK | O_NOCTTY;
    int fd;
    if (!_OSopenUnderChecked(path, flags, 0666, &fd, asked)) {
        if (_OSflagsWrite(flags))
            return SAVEDOORopenInPlace(path, flags, 0666, nullptr, 0);
        fd = open(path, flags);
    }
    return reads ? RDadopt(fd, path) : fd;
}

static FILE* streamThroughDoor(const char* path, const char* mode, int asked)
{
    if (!path || !mode)
        return nullptr;
    int flags = _OSstreamFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = openThroughDoor(path, flags, asked);
    FILE* stream = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (!stream && fd >= 0)
        close(fd);
    return stream;
}

FILE* _OSfopenRead(const char* path, const char* mode)
{
    if (mode && _OSmodeWrites(mode)) {
        errno = EINVAL;
        return nullptr;
    }
    return streamThroughDoor(path, mode, 0);
}

FILE* OSfopenWrite(const char* path, const char* mode)
{
    return streamThroughDoor(path, mode, 0);
}

FILE* OSfopenChecked(const char* name, const char* mode)
{
    return streamThroughDoor(name, mode, 1);
}

int OSfclose(FILE* stream)
{
    return stream ? fclose(stream) : EOF;
}

int OSfflush(FILE* stream)
{
    return fflush(stream);
}

int _OSopenRead(const char* path, int flags)
{
    if (_OSflagsWrite(flags)) {
        errno = EINVAL;
        return -1;
    }
    return openThroughDoor(path, flags, 0);
}

int OSopenWrite(const char* path, int flags)
{
    return openThroughDoor(path, flags, 0);
}

int OSopenChecked(const char* name, int flags)
{
    return openThroughDoor(name, flags, 1);
}

int OSclose(int fd)
{
    return close(fd);
}

int OSfread(FILE* stream, void* buffer, long length)
{
    if (!stream || !buffer || length <= 0)
        return 0;
    return fread(buffer, (size_t)length, 1, stream) == 1;
}

int OSfwrite(FILE* stream, const void* data, long length)
{
    if (!stream || !data || length <= 0)
        return 0;
    return fwrite(data, (size_t)length, 1, stream) == 1;
}

long OSread(int fd, void* buffer, long count)
{
    return (long)read(fd, buffer, (size_t)count);
}

long OSwrite(int fd, const void* data, long count)
{
    return (long)write(fd, data, (size_t)count);
}

long OSseek(int fd, long offset, int whence)
{
    return (long)lseek(fd, offset, whence);
}

long OSfseek(FILE* stream, long offset, int whence)
{
    if (!stream || fseek(stream, offset, whence) != 0)
        return -1;
    return ftell(stream);
}

int OSfprintf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stream, format, args);
    va_end(args);
    return n;
}

int OSfprintfnl(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stream, format, args);
    va_end(args);
    return OSwriteLine(stream, "", 0);
}

int OSprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

int OSprintfnl(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    return OSwriteLine(stderr, "", 0);
}

int OSlockFile(int fd, int kind, long length)
{
    static const int commands[] = {F_TEST, F_TLOCK, F_ULOCK};
    if (kind < 0 || kind > 2)
        return -1;
    return lockf(fd, commands[kind], length) == 0 ? 0 : -1;
}
