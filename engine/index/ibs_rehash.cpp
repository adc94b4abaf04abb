// Rehash: rebuilds a writable store with a bucket count fitted to its record count. Records
// are carried over by searching insertion whatever the store's add policy: the walk hands
// them out bucket by bucket, not in key order, and an appending copy would leave trees that
// lookups cannot follow.
#include <fcntl.h>
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
// Gives a store a new bucket count by streaming data areas from the old file into a fresh
// temporary store and then swapping the files. copyAll loads one bucket at a time and hands its
// nodes to copyRecord, while the new store picks the bucket and position of what it receives. The
// old store is only read until the swap, so when copying fails the temporary file is removed and
// the store goes on as before.
bool copyRecord(_Ibase* store, _Ibase* out, const IbaseNode& node)
{
    const _IbaseHead& head = node.head;
    if (head.dataOffset == 0 || (head.dataOffset & IBASE_REFERENCE_BIT))
        return true;
    if (!_IBASEareaInFile(store, head, node.offset))
        return false;
    _IbaseRecStream* stream =
        IBASEallocRecStream(out, node.key, (int)head.keyLength, head.dataLength, 0, 0, 1);
    if (!stream)
        return false;
    char buffer[IBASE_COPY_BLOCK];
    bool ok = true;
    // A 2500-byte area goes over in blocks of 1024, 1024 and 452 bytes.
    for (uint32_t done = 0; ok && done < head.dataLength;) {
        int n = head.dataLength - done < IBASE_COPY_BLOCK ? (int)(head.dataLength - done)
                                                          : IBASE_COPY_BLOCK;
        if (BIOmemRead(store->file, buffer, n, (long)head.dataOffset + done) != n) {
            _IBASE__ERRNO = IBASE_ERR_READ;
            ok = false;
        } else if (IBASEwriteRecStream(stream, buffer, n) != n) {
            _IBASE__ERRNO = IBASE_ERR_WRITE;
            ok = false;
        }
        done += (uint32_t)n;
    }
    IBASEdestroyRecStream(stream);
    return ok;
}

bool copyAll(_Ibase* store, _Ibase* out)
{
    // Carried from bucket to bucket instead of renewed, so damaged links cannot make the whole
    // walk longer than the file allows.
    uint64_t budget = store->fileSize / IBASE_RECORD_HEAD + 1;
    for (uint32_t b = 0; b < store->bucketCount; b++) {
        if (store->buckets[b] == 0)
            continue;
        IbaseNode* nodes;
        long count = _IBASEloadBucket(store, store->buckets[b], &nodes, &budget);
        if (count < 0)
            return false;
        bool ok = true;
        for (long i = 0; ok && i < count; i++)
            ok = copyRecord(store, out, nodes[i]);
        _IBASEfreeNodes(nodes, count);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

int IBASErehash(_Ibase* store, const char* directory)
{
    char temp[4096];
    if (!_IBASEstartRebuild(store, directory, temp, sizeof temp))
        return -1;
    // The record count serves as the size hint: 3000 records give 200 buckets, and 0 falls back to
    // the default hint.
    _Ibase* out = IBASEnew(temp, 1, (long)store->recordCount, store->lookupOnAdd);
    if (!out)
        return -1;
    if (!copyAll(store, out)) {
        out->mode = 0;
        _IBASEclose(out);
        OSrm(temp);
        return -1;
    }
    int moved = _IBASEreplaceFile(store, out);
    if (moved == 0) {
        // Table, bucket count and file size must change together with the file, because the old
        // offsets and bucket numbers do not fit it.
        OSfree(store->buckets);
        store->buckets = out->buckets;
        store->bucketCount = out->bucketCount;
        store->recordCount = out->recordCount;
        store->longestKey = out->longestKey;
        store->fileSize = out->fileSize;
        store->hashKind = IBASE_HASH_FOLDED;
        // The store owns the table now; left here, it would be freed when out is closed.
        out->buckets = nullptr;
    } else {
        OSrm(temp);
    }
    _IBASEclose(out);
    return moved;
}
