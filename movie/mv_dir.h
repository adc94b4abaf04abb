#ifndef MOVIE_MV_DIR_H
#define MOVIE_MV_DIR_H

// Frame directories and the file space manager.
//
// A movie file being edited is a set of blocks: block 0 at offset 0 holds header and
// directory, every directory entry of every track owns one more block. The file space
// manager knows them all, sorted by offset once loading is done; each block records the
// address of the word in which its owner keeps the block's offset (an entry's `offset`, or
// the movie's `dirLocation`), so a block that moves tells its owner.
//
// A directory list is the track's entries in frame order between two sentinels. Invariant:
// every entry's firstFrame is its predecessor's firstFrame plus frameCount, and the tail's
// firstFrame is the track's frame total. `current` is the cursor that seeks set and the
// editing operations use.

#include "movie/mv_storage.h"
#include "platform/dmedia/dmedia.h"
#pragma GCC visibility push(default)

struct _MVfileBlock {
    int offset;
    int used;
    int reserved; // >= used; after loading, up to the next block's offset
    int* owner; // null for a free block
    int isFree;
};

struct _MVfileMgr {
    MVstorage storage; // the movie's, not owned
    _MVfileBlock* blocks;
    int capacity;
    int count;
    int rover; // where the next reuse search starts
};
typedef struct _MVfileMgr* MVfileMgr;

struct _MVdirEntry {
    int firstFrame;
    int frameCount;
    int offset; // the owner word of the entry's block
    int size;
    DMparams* params;
    _MVdirEntry* next;
    _MVdirEntry* prev;
};
typedef struct _MVdirEntry* MVdirEntry;

struct _MVdirList {
    MVdirEntry head;
    MVdirEntry tail;
    MVdirEntry current;
    MVfileMgr fileMgr; // not owned
    unsigned char* scratch;
    int scratchSize;
};
typedef struct _MVdirList* MVdirList;

int __mvDL_Create(MVdirList* out, MVfileMgr mgr);
void __mvDL_Destroy(MVdirList list);
int __mvDL_InitEntry(MVdirList list, int frameCount, int offset, int size, DMparams* params);
int __mvDL_Seek(MVdirList list, int frame, int* firstFrame, int* frameCount, int* offset,
                int* size);
int __mvDL_InsertEntry(MVdirList list, int frameCount, int size, const void* data);
int __mvDL_DeleteEntry(MVdirList list);
int __mvDL_SplitEntry(MVdirList list, int frames, int bytes);
int __mvDL_Read(MVdirList list, void* buf);
DMparams* __mvDL_GetParams(MVdirList list);
int __mvDL_TotalFrames(MVdirList list);
int __mvDL_DirCount(MVdirList list, int* count);
int __mvDL_DirEntry(MVdirList list, int index, int* offset, int* size, int* frameCount,
                    DMparams** params);
MVdirEntry __mvDL_NextDirEntry(MVdirList list, MVdirEntry entry, int* offset, int* size,
                               int* frameCount, DMparams** params);

int __mvFM_Create(MVstorage storage, MVfileMgr* out);
void __mvFM_Destroy(MVfileMgr mgr);
int __mvFM_InitStart(MVfileMgr mgr);
int __mvFM_InitBlock(MVfileMgr mgr, int offset, int size, int* owner);
int __mvFM_InitDone(MVfileMgr mgr);
int __mvFM_Alloc(MVfileMgr mgr, int size, int* owner);
// Frees the block at exactly that offset; with an owner word given, the block of that owner
// (zero-byte blocks may share an offset with the block after them).
int __mvFM_Free(MVfileMgr mgr, int offset, int* owner = nullptr);
int __mvFM_EnsureDirSpace(MVfileMgr mgr, int bytes);
int __mvFM_FileLength(MVfileMgr mgr);
MVstorage __mvFM_Storage(MVfileMgr mgr);
int __mvFM_CopyData(MVfileMgr mgr, int from, int to, int size);
// Index of the last block whose offset is at most the given one (0 when there is none).
int __mvFM_FindBlock(MVfileMgr mgr, int offset);

#pragma GCC visibility pop
#endif
