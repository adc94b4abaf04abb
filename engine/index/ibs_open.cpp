// Opening and closing stores, and the file access that every part of the store shares: heads,
// the bucket table and growth of the file. A writable store keeps its table and counters in
// memory and writes them back when it is closed.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/index/ibs_bytes.h"
#include "engine/index/ibs_private.h"

// Opens a store by creating it or by reading its head and bucket table into a handle, then serves
// record heads and file growth to the other parts until the store is closed. IBASEnew and
// IBASEnewRead both go through _IBASEopen, and when a later step fails they undo it with
// _IBASEclose. Each open handle counts as one user of the shared block pool, which lives from the
// first open to the last close. Functions that lengthen the file raise fileSize, the bound that
// links are checked against.
int _IBASE__ERRNO = 0;
int _IBASE__SYS_ERRNO = 0;

namespace {
const char MAGIC[8] = {'I', 'B', 'A', 'S', 'E', '*', '*', '*'};
const int POOL_BLOCK = 4096;
const int POOL_BLOCKS = 24;

_BioPool* _IBASE__GLOBAL_POOL = nullptr;
int _IBASE__GLOBAL_POOL_COUNT = 0;

// A successful call must be matched by one givePool: _IBASEopen makes it when it fails later on,
// otherwise _IBASEclose does.
bool takePool()
{
    if (!_IBASE__GLOBAL_POOL)
        _IBASE__GLOBAL_POOL = BIOnewPool(POOL_BLOCK, POOL_BLOCKS);
    if (!_IBASE__GLOBAL_POOL) {
        _IBASE__ERRNO = IBASE_ERR_POOL;
        return false;
    }
    _IBASE__GLOBAL_POOL_COUNT++;
    return true;
}

void givePool()
{
    if (--_IBASE__GLOBAL_POOL_COUNT > 0)
        return;
    BIOdestroyPool(_IBASE__GLOBAL_POOL);
    _IBASE__GLOBAL_POOL = nullptr;
    _IBASE__GLOBAL_POOL_COUNT = 0;
}

void encodeHead(const _Ibase* store, unsigned char* out)
{
    memcpy(out, MAGIC, 8);
    ibsPut32(out + 8, IBASE_VERSION);
    ibsPut32(out + 12, (uint32_t)time(nullptr));
    ibsPut32(out + 16, store->bucketCount);
    ibsPut32(out + 20, store->recordCount);
    ibsPut32(out + 24, store->longestKey);
    // Written as the folded kind whatever hashKind says; this fits because a writable store gets
    // that kind from _IBASEopen.
    ibsPut32(out + 28, IBASE_HASH_FOLDED);
    memset(out + 32, 0xA5, IBASE_HEAD_SIZE - 32);
}

int writeFileHead(_Ibase* store)
{
    unsigned char head[IBASE_HEAD_SIZE];
    encodeHead(store, head);
    if (BIOmemWrite(store->file, head, IBASE_HEAD_SIZE, 0) != IBASE_HEAD_SIZE) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    return _IBASEwriteTable(store);
}

// The head's checks of a reader that asks for them: versions 1.6.0 to 1.6.4.
bool headAccepted(const unsigned char* head)
{
    if (memcmp(head, MAGIC, 8) != 0 || head[8] != 0) {
        _IBASE__ERRNO = IBASE_ERR_MAGIC;
        return false;
    }
    if (head[9] != 1 || head[10] != 6 || head[11] > 4) {
        _IBASE__ERRNO = IBASE_ERR_VERSION;
        return false;
    }
    return true;
}

int readTable(_Ibase* store)
{
    // Widened before multiplying: a damaged count of 0x40000000 would wrap to 0 bytes in 32 bits
    // and pass the check below. Once the check holds, bytes is below 2^31 and the int casts lose
    // nothing.
    uint64_t bytes = (uint64_t)store->bucketCount * 4;
    if (IBASE_HEAD_SIZE + bytes > store->fileSize) {
        _IBASEdamaged(store, IBASE_HEAD_SIZE, "the bucket table runs past the end of the file");
        return -1;
    }
    store->buckets = (uint32_t*)OScalloc((size_t)(store->bucketCount ? bytes : 4));
    unsigned char* raw = (unsigned char*)OSmalloc((size_t)(bytes ? bytes : 1));
    bool ok = store->buckets && raw &&
              BIOmemRead(store->file, raw, (int)bytes, IBASE_HEAD_SIZE) == (int)bytes;
    for (uint32_t i = 0; ok && i < store->bucketCount; i++)
        store->buckets[i] = ibsGet32(raw + 4 * i);
    OSfree(raw);
    if (!ok)
        _IBASE__ERRNO = IBASE_ERR_READ;
    return ok ? 0 : -1;
}
} // namespace

// One bucket for every 15 expected records, kept between 1 and 16000: without a hint 4000 / 15
// gives 266, and a hint of 10 gives 1.
uint32_t _IBASEbucketCountFor(long sizeHint)
{
    long count = (sizeHint > 0 ? sizeHint : (long)IBASE_DEFAULT_HINT) / 15;
    if (count < 1)
        count = 1;
    if (count > (long)IBASE_MAX_BUCKETS)
        count = IBASE_MAX_BUCKETS;
    return (uint32_t)count;
}

// Uses the shared pool, so the caller must hold a share of it, as _IBASEreplaceFile does through
// the store it reopens.
_Bio* _IBASEopenFile(const char* path, int flags)
{
    return BIOnew(_IBASE__GLOBAL_POOL, path, flags, 0666);
}

_Ibase* _IBASEopen(const char* path, int flags)
{
    if (!path || !takePool())
        return nullptr;
    _Ibase* store = (_Ibase*)OScalloc(sizeof(_Ibase));
    if (store)
        store->path = strmake(path);
    if (store && store->path)
        store->file = _IBASEopenFile(path, flags);
    // The file is null here both when the path could not be copied and when the open failed, which
    // relies on OScalloc zeroing the handle.
    if (!store || !store->file) {
        // Saved because the clean-up calls may change errno before the caller reads it.
        int error = errno;
        if (store)
            _IBASE__ERRNO = store->path ? IBASE_ERR_OPEN : IBASE_ERR_READ;
        if (store)
            OSfree(store->path);
        OSfree(store);
        givePool();
        errno = error;
        return nullptr;
    }
    long size = BIOsetSeek(store->file, 0, 2);
    // A size that cannot be found or exceeds 2^31 - 1 becomes 0, and readTable then refuses the
    // store because even the file head lies past that end.
    store->fileSize = size > 0 && size <= (long)IBASE_MAX_OFFSET ? (uint32_t)size : 0;
    store->hashKind = IBASE_HASH_FOLDED;
    return store;
}

// Writes nothing back, so failed opens and the temporary stores of a rebuild can use it directly.
void _IBASEclose(_Ibase* store)
{
    _IBASEfreeFree(store->freeHead);
    BIOdestroy(store->file);
    OSfree(store->path);
    OSfree(store->buckets);
    OSfree(store->tolvaneTable);
    OSfree(store);
    givePool();
}

int _IBASEwriteTable(_Ibase* store)
{
    size_t bytes = (size_t)store->bucketCount * 4;
    unsigned char* raw = (unsigned char*)OSmalloc(bytes ? bytes : 1);
    if (!raw) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    for (uint32_t i = 0; i < store->bucketCount; i++)
        ibsPut32(raw + 4 * i, store->buckets[i]);
    int written = BIOmemWrite(store->file, raw, (int)bytes, IBASE_HEAD_SIZE);
    OSfree(raw);
    if (written != (int)bytes) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    // In a new file this end is where records can begin: 266 buckets give 88 + 1064 = 1152.
    uint32_t end = (uint32_t)(IBASE_HEAD_SIZE + bytes);
    if (end > store->fileSize)
        store->fileSize = end;
    return 0;
}

int _IBASEreadHead(_Ibase* store, uint32_t offset, _IbaseHead* head)
{
    unsigned char raw[IBASE_RECORD_HEAD];
    // Summed in 64 bits, since a link of 0xFFFFFFF0 plus 20 would wrap to 4 and look valid. Offset
    // 0, the mark for no record, is refused as damage too, so callers must test for it before
    // reading.
    if (offset < IBASE_HEAD_SIZE || (uint64_t)offset + IBASE_RECORD_HEAD > store->fileSize) {
        _IBASEdamaged(store, offset, "a link points outside the records");
        return -1;
    }
    if (BIOmemRead(store->file, raw, IBASE_RECORD_HEAD, offset) != IBASE_RECORD_HEAD) {
        _IBASE__ERRNO = IBASE_ERR_READ;
        return -1;
    }
    head->dataOffset = ibsGet32(raw);
    head->dataLength = ibsGet32(raw + 4);
    head->keyLength = ibsGet32(raw + 8);
    head->lower = ibsGet32(raw + 12);
    head->higher = ibsGet32(raw + 16);
    // Lets callers size a key buffer from keyLength. The data area is not checked here; that is
    // left to _IBASEareaInFile.
    if ((uint64_t)offset + IBASE_RECORD_HEAD + head->keyLength > store->fileSize) {
        _IBASEdamaged(store, offset, "the record's key runs past the end of the file");
        return -1;
    }
    return 0;
}

int _IBASEwriteHead(_Ibase* store, uint32_t offset, const _IbaseHead* head)
{
    unsigned char raw[IBASE_RECORD_HEAD];
    ibsPut32(raw, head->dataOffset);
    ibsPut32(raw + 4, head->dataLength);
    ibsPut32(raw + 8, head->keyLength);
    ibsPut32(raw + 12, head->lower);
    ibsPut32(raw + 16, head->higher);
    if (BIOmemWrite(store->file, raw, IBASE_RECORD_HEAD, offset) != IBASE_RECORD_HEAD) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    // Counts the 20-byte head only. Whoever writes the key behind it must account for those bytes,
    // as writeBucket does by extending the file beforehand.
    if (offset + IBASE_RECORD_HEAD > store->fileSize)
        store->fileSize = offset + IBASE_RECORD_HEAD;
    return 0;
}

// Makes the file reach `end` by writing its last byte.
int _IBASEextend(_Ibase* store, uint32_t end)
{
    if (end <= store->fileSize)
        return 0;
    if (end > IBASE_MAX_OFFSET) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    char zero = 0;
    // Puts a zero on byte end - 1, so the file has to be extended before real data goes there, not
    // after.
    if (BIOmemWrite(store->file, &zero, 1, (long)end - 1) != 1) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    store->fileSize = end;
    return 0;
}

_Ibase* IBASEnew(const char* path, int mode, long sizeHint, int lookupOnAdd)
{
    if (mode == 0)
        return IBASEnewRead(path, 1);
    if (mode != 1) {
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return nullptr;
    }
    _Ibase* store = _IBASEopen(path, O_RDWR | O_CREAT | O_TRUNC);
    if (!store)
        return nullptr;
    store->mode = 1;
    store->lookupOnAdd = lookupOnAdd;
    store->bucketCount = _IBASEbucketCountFor(sizeHint);
    store->buckets = (uint32_t*)OScalloc((size_t)store->bucketCount * 4);
    // Writing the head and the still empty table at once reserves their space and moves fileSize
    // past them.
    if (!store->buckets || writeFileHead(store) != 0) {
        _IBASEclose(store);
        return nullptr;
    }
    return store;
}

_Ibase* IBASEnewRead(const char* path, int check)
{
    _Ibase* store = _IBASEopen(path, O_RDONLY);
    if (!store)
        return nullptr;
    unsigned char head[IBASE_HEAD_SIZE];
    bool ok = BIOmemRead(store->file, head, IBASE_HEAD_SIZE, 0) == IBASE_HEAD_SIZE;
    if (!ok)
        _IBASE__ERRNO = IBASE_ERR_READ;
    // Without the check the same fields are read from the same offsets, and only the table's size
    // is still tested against the file.
    if (ok && check)
        ok = headAccepted(head);
    if (ok) {
        store->bucketCount = ibsGet32(head + 16);
        store->recordCount = ibsGet32(head + 20);
        store->longestKey = ibsGet32(head + 24);
        store->hashKind = ibsGet32(head + 28);
        ok = readTable(store) == 0;
    }
    if (!ok) {
        _IBASEclose(store);
        return nullptr;
    }
    return store;
}

_Ibase* IBASEnew15readOnly(const char* path)
{
    return IBASEnewRead(path, 0);
}

void IBASEdestroy(_Ibase* store)
{
    if (!store)
        return;
    // Has to come before _IBASEclose, which frees the table and closes the file. IBASEnew sets
    // mode 1 and IBASEnewRead leaves it 0, so a reader's file is not written.
    if (store->mode == 1)
        writeFileHead(store);
    _IBASEclose(store);
}

// A read-only store has nothing to write back, so both closes are one.
void IBASEdestroyRead(_Ibase* store)
{
    IBASEdestroy(store);
}

// Removes the file by its name but keeps the handle, which the caller still has to close.
int IBASEdelete(_Ibase* store)
{
    if (!store || OSrm(store->path) != 0) {
        _IBASE__SYS_ERRNO = errno;
        _IBASE__ERRNO = IBASE_ERR_REMOVE;
        return -1;
    }
    return 0;
}
