/* Block I/O cache: files read and written through pools of equal-sized blocks held in memory.
 * Blocks belong to a file (device, inode, offset), so every handle of one file shares them.
 * The module keeps at most BIO__MAX_FDS descriptors open and reopens a handle's file from its
 * absolute path when the descriptor was closed to make room. Errors are kept in _BIO__ERRNO
 * (codes below) and _BIO__SYS_ERRNO instead of being reported. */
#ifndef VORDIX_ENGINE_BIO_H
#define VORDIX_ENGINE_BIO_H

#include <stdint.h>
#pragma GCC visibility push(default)

typedef struct _BioPool _BioPool;
typedef struct _Bio _Bio;

/* Called after each block of a file is read into the cache. */
typedef void (*BioReadHook)(void* data, char* bytes, long offset, int count);
/* The argument of BIOctl command 0. */
typedef struct BioReadHookArg {
    BioReadHook hook;
    void* data;
} BioReadHookArg;

enum {
    BIO_ERR_EOF = 1, /* BIOgetc at or beyond the end of the data */
    BIO_ERR_NOT_FOUND = 2, /* BIOcharSeek found no such byte */
    BIO_ERR_ARGUMENT = 3, /* bad whence, direction, command, size or count */
    BIO_ERR_NEGATIVE = 4, /* negative offset or resulting position */
    BIO_ERR_SEEK = 5, /* positioning a descriptor failed */
    BIO_ERR_WRITE = 6, /* a write failed or came short */
    BIO_ERR_READ = 7, /* a read failed */
    BIO_ERR_OPEN = 8, /* opening the file failed */
    BIO_ERR_STAT = 9, /* the opened file cannot be examined */
    BIO_ERR_NO_FD = 10, /* no descriptor could be freed */
    BIO_ERR_REOPEN = 12 /* reopening a handle's file failed */
};

extern int32_t _BIO__ERRNO;
extern int32_t _BIO__SYS_ERRNO;
extern int32_t BIO__NUM_FDS;
extern int32_t BIO__MAX_FDS;

/* ---- pools ---- */
_BioPool* BIOnewPool(int blockSize, int blockCount);
/* A null pool means the global one; 0 when the pool has that shape, -1 on failure. */
int BIOresizePool(_BioPool* pool, int blockSize, int blockCount);
/* Writes back every dirty block (failures ignored) and frees the pool; null is ignored. */
void BIOdestroyPool(_BioPool* pool);

/* ---- files ---- */
/* flags are the system's O_ flags; write-only is opened read-write and O_APPEND only sets the
 * starting position. The mode is ignored: files are created 0666 before the umask. */
_Bio* BIOnew(_BioPool* pool, const char* path, int flags, int mode = 0);
/* Writes back and drops every cached block of the file and frees the handle: 0, or -1 when a
 * block could not be written back (the handle is closed all the same). Null gives 0. */
int BIOdestroy(_Bio* file);
int BIOread(_Bio* file, void* buffer, int length);
int BIOwrite(_Bio* file, const void* bytes, int length);
int BIOmemRead(_Bio* file, void* buffer, int length, long offset);
int BIOmemWrite(_Bio* file, const void* bytes, int length, long offset);
int BIOfread(_Bio* file, void* buffer, int itemSize, int itemCount);
int BIOfwrite(_Bio* file, const void* items, int itemSize, int itemCount);
int BIOgetc(_Bio* file);
/* Copies up to maximum bytes, ending after a byte equal to the terminator; no zero is added. */
int BIOgets(_Bio* file, char* buffer, int maximum, int terminator);
int BIOputc(_Bio* file, int byte);
int BIOputs(_Bio* file, const char* text);
/* whence 0 start, 1 position, 2 size. */
long BIOsetSeek(_Bio* file, long offset, int whence);
long BIOinqSeek(_Bio* file);
/* whence 0 scans forward from 0, 2 backward from the end, 1 from the position in the
 * direction (0 forward, 1 backward). */
long BIOcharSeek(_Bio* file, int byte, int whence, int direction);
int BIOflush(_Bio* file);
/* Command 0 sets the read hook from a BioReadHookArg, or removes it for null. */
int BIOctl(_Bio* file, int command, void* argument);
int BIOgetError(_Bio* file = nullptr);
void BIOclearError(_Bio* file = nullptr);

#pragma GCC visibility pop
#endif
