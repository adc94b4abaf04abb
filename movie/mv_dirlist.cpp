// Frame directories: the entries of one track between two sentinels, with a cursor.

#include "movie/mv_dir.h"

#include "movie/mv_core.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Keeps a track's media data as a linked list of runs of frames, each run in a file block that the
// file manager hands out. Loading appends entries for blocks already in the file. After that a
// seek places the cursor, and inserting, deleting, splitting and reading act on the entry there.
// Edits store new data before they link it, then shift the first frames of what follows, so the
// tail stays the track's total.
MVdirEntry newSentinel()
{
    return new (std::nothrow) _MVdirEntry {0, 0, -1, -1, nullptr, nullptr, nullptr};
}

void linkBefore(MVdirEntry entry, MVdirEntry at)
{
    entry->prev = at->prev;
    entry->next = at;
    at->prev->next = entry;
    at->prev = entry;
}

void unlink(MVdirEntry entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
}

// Runs to the null after the tail, not up to the tail, because the tail's firstFrame is the frame
// total and has to move too.
void shiftFrom(MVdirEntry from, int frames)
{
    for (MVdirEntry e = from; e; e = e->next)
        e->firstFrame += frames;
}

// The entry's block must be released before this, since the file manager holds the address of the
// entry's offset word.
void freeEntry(MVdirEntry entry)
{
    dmParamsDestroy(entry->params);
    delete entry;
}

// An entry for new data, stored in a block of its own; not linked yet.
MVdirEntry createDirEntry(MVdirList list, int firstFrame, int frameCount, int size,
                          const void* data)
{
    // The offset starts at -1 so that the failure path below can tell whether a block was
    // obtained.
    MVdirEntry e = new (std::nothrow)
        _MVdirEntry {firstFrame, frameCount, -1, size, nullptr, nullptr, nullptr};
    if (!e || dmParamsCreate(&e->params) != DM_SUCCESS) {
        delete e;
        __mvSetErrno(MV_ERR_NO_MEM);
        return nullptr;
    }
    MVstorage s = __mvFM_Storage(list->fileMgr);
    if (__mvFM_Alloc(list->fileMgr, size, &e->offset) != 0 ||
        __mvS_Seek(s, e->offset, SEEK_SET) != 0 || __mvS_Write(s, data, size) != 0) {
        if (e->offset >= 0)
            __mvFM_Free(list->fileMgr, e->offset, &e->offset);
        freeEntry(e);
        return nullptr;
    }
    return e;
}

int growScratch(MVdirList list, int size)
{
    if (list->scratchSize >= size)
        return 0;
    unsigned char* grown =
        static_cast<unsigned char*>(realloc(list->scratch, static_cast<size_t>(size)));
    // The old buffer survives a failed realloc, so scratch and scratchSize still agree.
    if (!grown) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    list->scratch = grown;
    list->scratchSize = size;
    return 0;
}

void report(MVdirEntry e, int* offset, int* size, int* frameCount, DMparams** params)
{
    if (offset)
        *offset = e->offset;
    if (size)
        *size = e->size;
    if (frameCount)
        *frameCount = e->frameCount;
    if (params)
        *params = e->params;
}

} // namespace

int __mvDL_Create(MVdirList* out, MVfileMgr mgr)
{
    MVdirList list = new (std::nothrow) _MVdirList {};
    if (list) {
        list->head = newSentinel();
        list->tail = newSentinel();
    }
    if (!list || !list->head || !list->tail) {
        if (list) {
            delete list->head;
            delete list->tail;
        }
        delete list;
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    list->head->next = list->tail;
    list->tail->prev = list->head;
    // With the cursor on the tail, inserting into a fresh list appends.
    list->current = list->tail;
    list->fileMgr = mgr;
    *out = list;
    return 0;
}

void __mvDL_Destroy(MVdirList list)
{
    if (!list)
        return;
    // The file manager must still exist here, because each entry gives its block back.
    for (MVdirEntry e = list->head->next; e != list->tail;) {
        MVdirEntry next = e->next;
        __mvFM_Free(list->fileMgr, e->offset, &e->offset);
        freeEntry(e);
        e = next;
    }
    delete list->head;
    delete list->tail;
    free(list->scratch);
    delete list;
}

// Appends an entry for data already in the file: with a total of 30, a run of 15 starts at 30 and
// the total becomes 45. The list owns params only on success.
int __mvDL_InitEntry(MVdirList list, int frameCount, int offset, int size, DMparams* params)
{
    // Counts come from files: the frame total must stay an int.
    if (frameCount < 0 || list->tail->firstFrame > INT_MAX - frameCount) {
        __mvSetErrno(MV_ERR_NOT_MOVIE);
        return -1;
    }
    MVdirEntry e = new (std::nothrow)
        _MVdirEntry {list->tail->firstFrame, frameCount, offset, size, params, nullptr, nullptr};
    if (!e) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    if (__mvFM_InitBlock(list->fileMgr, offset, size, &e->offset) != 0) {
        delete e; // the parameters stay the caller's when adopting failed
        return -1;
    }
    linkBefore(e, list->tail);
    list->tail->firstFrame += frameCount;
    return 0;
}

// Walks from the cursor, so nearby seeks are short. With runs of 10 and 5 frames, frame 12 finds
// the second entry, 15 the tail, where data can be appended, and 16 fails. On the tail the count
// is 0 and offset and size are -1. A failed seek leaves the cursor where it was.
int __mvDL_Seek(MVdirList list, int frame, int* firstFrame, int* frameCount, int* offset, int* size)
{
    MVdirEntry e = list->current;
    while (frame < e->firstFrame || e == list->head) {
        e = e->prev;
        if (!e || e == list->head) {
            __mvSetErrno(MV_ERR_BAD_FRAME);
            return -1;
        }
    }
    // Because equality moves on, an entry of zero frames is passed over in favour of the one after
    // it.
    while (e->next && e != list->tail && frame >= e->next->firstFrame)
        e = e->next;
    if (e == list->tail && frame > list->tail->firstFrame) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    list->current = e;
    if (firstFrame)
        *firstFrame = e->firstFrame;
    report(e, offset, size, frameCount, nullptr);
    return 0;
}

// Inserts in front of the cursor, which stays on its entry, so successive inserts land in call
// order. Five frames put in at an entry starting at 10 take 10 to 14, and that entry now starts at
// 15.
int __mvDL_InsertEntry(MVdirList list, int frameCount, int size, const void* data)
{
    if (frameCount < 0 || list->tail->firstFrame > INT_MAX - frameCount) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    MVdirEntry e = createDirEntry(list, list->current->firstFrame, frameCount, size, data);
    if (!e)
        return -1;
    linkBefore(e, list->current);
    shiftFrom(list->current, frameCount);
    return 0;
}

int __mvDL_DeleteEntry(MVdirList list)
{
    MVdirEntry e = list->current;
    if (e == list->tail || e == list->head) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    unlink(e);
    // Unlinking leaves the entry's own next pointer intact. The cursor lands on the following
    // entry, so repeated calls delete a run.
    list->current = e->next;
    __mvFM_Free(list->fileMgr, e->offset, &e->offset);
    shiftFrom(list->current, -e->frameCount);
    freeEntry(e);
    return 0;
}

// Cuts the current entry in two: 10 frames of 1000 bytes split at 4 and 400 become 4 frames of 400
// bytes and 6 of 600. The total is unchanged, so nothing is shifted.
int __mvDL_SplitEntry(MVdirList list, int frames, int bytes)
{
    MVdirEntry old = list->current;
    if (old == list->tail || frames < 0 || frames > old->frameCount || bytes < 0 ||
        bytes > old->size) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    if (growScratch(list, old->size) != 0 || __mvDL_Read(list, list->scratch) != 0)
        return -1;
    // Both halves are stored before the old entry is touched, so a failure leaves the list as it
    // was.
    MVdirEntry first = createDirEntry(list, old->firstFrame, frames, bytes, list->scratch);
    if (!first)
        return -1;
    MVdirEntry second = createDirEntry(list, old->firstFrame + frames, old->frameCount - frames,
                                       old->size - bytes, list->scratch + bytes);
    if (!second) {
        __mvFM_Free(list->fileMgr, first->offset, &first->offset);
        freeEntry(first);
        return -1;
    }
    linkBefore(first, old);
    linkBefore(second, old);
    unlink(old);
    __mvFM_Free(list->fileMgr, old->offset, &old->offset);
    freeEntry(old);
    // An insert now goes between the halves, and a delete removes the part after the cut.
    list->current = second;
    return 0;
}

// Takes no buffer size: buf must hold the current entry's whole size, as a seek reports it.
int __mvDL_Read(MVdirList list, void* buf)
{
    MVdirEntry e = list->current;
    if (e == list->tail || e == list->head) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    return __mvS_SeeknRead(__mvFM_Storage(list->fileMgr), e->offset, buf, e->size);
}

DMparams* __mvDL_GetParams(MVdirList list)
{
    return list->current->params;
}

int __mvDL_TotalFrames(MVdirList list)
{
    return list->tail->firstFrame;
}

int __mvDL_DirCount(MVdirList list, int* count)
{
    int n = 0;
    for (MVdirEntry e = list->head->next; e != list->tail; e = e->next)
        n++;
    *count = n;
    return 0;
}

int __mvDL_DirEntry(MVdirList list, int index, int* offset, int* size, int* frameCount,
                    DMparams** params)
{
    MVdirEntry e = list->head->next;
    for (int i = 0; i < index && e != list->tail; i++)
        e = e->next;
    if (index < 0 || e == list->tail) {
        __mvSetErrno(MV_ERR_BAD_FRAME);
        return -1;
    }
    report(e, offset, size, frameCount, params);
    return 0;
}

// Pass null to start and the returned entry to go on. The end gives null without setting an error,
// and the cursor is not used.
MVdirEntry __mvDL_NextDirEntry(MVdirList list, MVdirEntry entry, int* offset, int* size,
                               int* frameCount, DMparams** params)
{
    MVdirEntry e = entry ? entry->next : list->head->next;
    if (!e || e == list->tail)
        return nullptr;
    report(e, offset, size, frameCount, params);
    return e;
}
