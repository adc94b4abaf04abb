/* Records and internal operations shared by the block cache's pool, descriptor and file
 * sources. */
#ifndef VORDIX_ENGINE_BIO_PRIVATE_H
#define VORDIX_ENGINE_BIO_PRIVATE_H

#include "engine/base/bio.h"
#include "engine/base/fal.h"

#include <sys/types.h>

typedef struct _BioBlock _BioBlock;

struct _BioBlock {
    _BioBlock* next; /* toward the tail of the recycling list */
    _BioBlock* prev; /* toward the head */
    _BioBlock* hashNext;
    _BioBlock* hashPrev;
    int32_t bucket;
    /* Kept whole: cut to 32 bits, two files could share cached blocks. */
    dev_t device;
    ino_t inode;
    long offset;
    int32_t count; /* valid bytes in data */
    _Bio* owner; /* the handle that loaded the block; written back through it */
    uint32_t dirty;
    uint32_t valid;
    char* data;
};

struct _BioPool {
    _BioBlock* head; /* most recently loaded */
    _BioBlock* tail; /* the next to be recycled */
    int32_t blockSize;
    int32_t blockCount;
    int32_t bucketCount;
    _BioBlock** buckets;
    _Falloc* arena;
};

struct _Bio {
    dev_t device;
    ino_t inode;
    int32_t fd; /* -1 while the descriptor manager has it closed */
    long position;
    long size;
    _BioPool* pool;
    BioReadHook readHook;
    void* readHookData;
    _Bio* older;
    _Bio* newer;
    int32_t openFlags; /* for reopening: never creates or truncates */
    char path[1]; /* absolute path; the record is allocated to hold all of it */
};

/* ---- errors ---- */
void _BIOsetError(int code);
void _BIOsetSysError(int code);

/* ---- pools ---- */
_BioPool* _BIOinitPool(_BioPool* pool, int size, int count);
int _BIOflush(_BioPool* pool);
/* The bucket of a block address: only the low 32 bits of each part are mixed. */
uint32_t _BIObucketOf(const _BioPool* pool, dev_t device, ino_t inode, long offset);
_BioBlock* _BIOgetBuf(_Bio* file, long offset, int noRead);
/* Positions the owner's descriptor and writes the block; clears dirty on success. */
int _BIOwriteBack(_BioBlock* block, _Bio* through);
void _BIOhashUnlink(_BioPool* pool, _BioBlock* block);
int _BIOsysInit(void);
void _BIOsysClean(void);
_BioPool* _BIOglobalPool(void);

/* ---- descriptors and the handle list ---- */
int _BIOabsolutePath(const char* path);
void _BIOaddToList(_Bio* file);
void _BIOremoveFromList(_Bio* file);
int _BIOfreeFd(void);
int _BIOgetFd(_Bio* file);
/* Closes the least recently used descriptor when the module holds its limit. */
int _BIOmakeRoom(void);
/* Opens and counts a descriptor, freeing one more and retrying once on EMFILE; the
 * descriptor, or -1 with errno set. */
int _BIOopenCounted(const char* path, int flags);
void _BIOcloseFd(_Bio* file);
void _BIOinitMaxFds(void);

#endif
