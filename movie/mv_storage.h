#ifndef MOVIE_MV_STORAGE_H
#define MOVIE_MV_STORAGE_H

// Storage streams: the byte stream a movie lives on, over a descriptor, a named file, a
// block of memory, or nothing (a dummy that only counts what would be written).
//
// Positions are stream-relative: a descriptor stream's position 0 is where the descriptor
// stood when the stream was made. Seek, read and write take no lock and serve the caller's
// thread; __mvS_SeeknRead is the positioned read that the playback threads share, made
// atomic by the stream's semaphore. Its optional cache keeps two consecutive windows of
// MV_CACHE_WINDOW bytes at absolute file offsets, for sequential reads of small pieces.

#include "platform/ostrel/ulocks.h"
#pragma GCC visibility push(default)

enum { MV_S_FD = 5, MV_S_FILE = 6, MV_S_MEM = 7, MV_S_DUMMY = 8 };
enum { MV_CACHE_WINDOW = 131072 };

struct _MVstorage {
    int kind;
    int mode; // 0 read only, 1 write only, 2 read-write
    usema_t* sema; // descriptor and named file only
    int fd;
    int baseOffset; // descriptor kind: where position 0 lies
    int cacheOn;
    unsigned char* cacheBuf;
    int cacheStart;
    unsigned char* cacheBuf2;
    int cacheStart2; // always cacheStart + MV_CACHE_WINDOW
    int cacheLen; // bytes loaded into cacheBuf (less at the file's end); -1: reload
    int cacheLen2; // bytes loaded into cacheBuf2
    char* path; // named file: own copy
    unsigned char* memBase; // memory kind: the caller's block
    int memSize;
    int position; // memory and dummy kinds
    int dummyLength; // dummy kind: what seeks from the end count from
};
typedef struct _MVstorage* MVstorage;

int __mvS_CreateWithFD(int fd, int unused, MVstorage* out);
int __mvS_CreateWithFile(const char* path, int flags, MVstorage* out);
int __mvS_CreateWithMem(void* addr, int size, MVstorage* out);
int __mvS_CreateDummy(MVstorage* out);
int __mvS_Destroy(MVstorage s);

int __mvS_Seek(MVstorage s, int offset, int whence, int* newPos = nullptr);
int __mvS_Read(MVstorage s, void* buf, int count);
int __mvS_Write(MVstorage s, const void* buf, int count);
int __mvS_SeeknRead(MVstorage s, int pos, void* buf, int count);
int __mvS_CacheFile(MVstorage s, int on);
int __mvS_FileMode(MVstorage s);
// Cuts a descriptor or named file to length bytes from position 0; other kinds keep their
// size.
int __mvS_Truncate(MVstorage s, int length);
int __mvS_OpenResourceFork(MVstorage s, MVstorage* out);

// Composes the companion resource file's name for path in the directory word dirWord;
// -1 when it does not fit size bytes.
int __mvS_MakeResourceFileName(const char* dirWord, const char* path, char* buf, int size);

// The window part of the positioned read: serves count bytes at absolute offset pos from
// the two windows, loading or shifting them first (mv_storage_cache.cpp).
int __mvS_CacheRead(MVstorage s, int pos, void* buf, int count);

#pragma GCC visibility pop
#endif
