// Adding and updating records. Append mode writes a record at the end of the file and pushes it
// on the front of its bucket without reading anything (bulk building in ascending key order);
// search mode finds the key and inserts or replaces it, reusing freed space.
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {

// Writes a record's head and key at offset.
int writeRecord(_Ibase* store, uint32_t offset, const _IbaseHead* head, const char* key)
{
    if (_IBASEwriteHead(store, offset, head) != 0)
        return -1;
    int n = (int)head->keyLength;
    if (n && BIOmemWrite(store->file, key, n, (long)offset + IBASE_RECORD_HEAD) != n) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    // Covers only head and key; the data area is accounted for by _IBASEextend. The size only
    // grows here, so rewriting a record in the middle of the file leaves it alone.
    uint32_t end = offset + IBASE_RECORD_HEAD + head->keyLength;
    if (end > store->fileSize)
        store->fileSize = end;
    return 0;
}

// Room for a new record of the key and its data at the end, within the offsets a file can hold.
bool fitsAtEnd(_Ibase* store, int keyLength, long dataLength)
{
    // Summed in 64 bits so the check itself cannot wrap. It assumes record and data both go to the
    // end, so even an update that could reuse space is refused when the file is that full.
    uint64_t end = (uint64_t)store->fileSize + IBASE_RECORD_HEAD + (uint64_t)keyLength +
                   (uint64_t)(dataLength > 0 ? dataLength : 0);
    if (end > IBASE_MAX_OFFSET) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return false;
    }
    return true;
}

// Makes the record the new root of its bucket, with the former root as its lower child. Adding a,
// b and c to one bucket gives c -> b -> a, which a search can follow only because each new key is
// above the earlier ones.
long appendRecord(_Ibase* store, const char* key, int keyLength, long dataLength, _IbaseHead* head,
                  long value1, long value2)
{
    uint32_t at = store->fileSize;
    head->keyLength = (uint32_t)keyLength;
    // A nonzero value1 makes a reference record: the two data fields carry the values, and value2
    // gives up its top flag bit to mark it. No data area is reserved then.
    if (value1 != 0) {
        head->dataOffset = ((uint32_t)value2 & ~IBASE_REFERENCE_BIT) | IBASE_REFERENCE_BIT;
        head->dataLength = (uint32_t)value1;
    } else {
        head->dataOffset = dataLength ? at + IBASE_RECORD_HEAD + (uint32_t)keyLength : 0;
        head->dataLength = (uint32_t)dataLength;
    }
    uint32_t bucket = _IBASEgetHashKey(store, key, keyLength, store->bucketCount, store->hashKind);
    head->lower = store->buckets[bucket];
    head->higher = 0;
    if (writeRecord(store, at, head, key) != 0)
        return -1;
    if (value1 == 0 && dataLength && _IBASEextend(store, head->dataOffset + (uint32_t)dataLength))
        return -1;
    // Set only after the writes succeeded, so a failure leaves the bucket on its old tree.
    store->buckets[bucket] = at;
    store->recordCount++;
    return at;
}

// A data area of the length: freed space first fit, else the end of the file.
long takeArea(_Ibase* store, uint32_t length)
{
    // Nothing is taken for an empty area, but the offset is still nonzero, which tells it apart
    // from a record with no data.
    if (length == 0)
        return store->fileSize;
    long area = _IBASEgetFree(store, length);
    if (area >= 0)
        return area;
    area = store->fileSize;
    if ((uint64_t)area + length > IBASE_MAX_OFFSET) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    return _IBASEextend(store, (uint32_t)area + length) == 0 ? area : -1;
}

long insertRecord(_Ibase* store, const char* key, int keyLength, long dataLength, _IbaseHead* head,
                  long parent, IbaseLink link)
{
    // The data offset is set even for a length of 0, so lookups report 0 bytes where a record from
    // appendRecord reports IBASE_NO_DATA.
    uint32_t at = store->fileSize;
    *head = {at + IBASE_RECORD_HEAD + (uint32_t)keyLength, (uint32_t)dataLength,
             (uint32_t)keyLength, 0, 0};
    if (writeRecord(store, at, head, key) != 0)
        return -1;
    if (_IBASEextend(store, head->dataOffset + (uint32_t)dataLength) != 0)
        return -1;
    // The record is on file before anything points to it. A negative parent means the bucket was
    // empty; otherwise only the link on the side where the search ended changes.
    if (parent < 0) {
        uint32_t bucket =
            _IBASEgetHashKey(store, key, keyLength, store->bucketCount, store->hashKind);
        store->buckets[bucket] = at;
    } else {
        _IbaseHead parentHead;
        if (_IBASEreadHead(store, (uint32_t)parent, &parentHead) != 0)
            return -1;
        (link == IBASE_LINK_LOWER ? parentHead.lower : parentHead.higher) = at;
        if (_IBASEwriteHead(store, (uint32_t)parent, &parentHead) != 0)
            return -1;
    }
    store->recordCount++;
    return at;
}

// The record keeps its offset, key and tree links; only its data area changes. When 60 bytes
// replace 100 at offset 4000, the data stays at 4000 and 40 bytes at 4060 are freed. A longer
// replacement frees the old area and takes another.
long replaceRecord(_Ibase* store, const char* key, long dataLength, _IbaseHead* head, uint32_t at)
{
    uint32_t length = (uint32_t)dataLength;
    // A reference record or one without data owns no area, so there is nothing to free.
    bool ownArea = head->dataOffset != 0 && !(head->dataOffset & IBASE_REFERENCE_BIT);
    long area = head->dataOffset;
    if (!ownArea) {
        area = takeArea(store, length);
    } else if (head->dataLength < length) {
        _IBASEaddFree(store, head->dataOffset, head->dataLength);
        area = takeArea(store, length);
    } else {
        _IBASEaddFree(store, head->dataOffset + length, head->dataLength - length);
    }
    if (area < 0)
        return -1;
    head->dataOffset = (uint32_t)area;
    head->dataLength = length;
    if (writeRecord(store, at, head, key) != 0)
        return -1;
    return _IBASEextend(store, head->dataOffset + length) == 0 ? at : -1;
}
} // namespace

long _IBASEallocRec(_Ibase* store, const char* key, int keyLength, long dataLength,
                    _IbaseHead* head, long value1, long value2, int lookupOnAdd)
{
    if (!store || store->mode != 1) {
        _IBASE__ERRNO = IBASE_ERR_NOT_WRITABLE;
        return -1;
    }
    if (!key || dataLength < 0 || dataLength > (long)IBASE_MAX_OFFSET || value1 < 0 ||
        value1 > (long)0xFFFFFFFFu) {
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return -1;
    }
    keyLength = _IBASEkeyLength(key, keyLength);
    if (!fitsAtEnd(store, keyLength, dataLength))
        return -1;
    if ((uint32_t)keyLength > store->longestKey)
        store->longestKey = (uint32_t)keyLength;
    if (!lookupOnAdd)
        return appendRecord(store, key, keyLength, dataLength, head, value1, value2);
    long parent;
    IbaseLink link;
    long found = _IBASEfindRec(store, key, keyLength, head, &parent, &link);
    // _IBASEfindRec leaves the last record visited in parent: on a match that is the record
    // itself, on a miss the one to hang the new record from.
    if (found >= 0)
        return replaceRecord(store, key, dataLength, head, (uint32_t)parent);
    // After a read error or damage the key may still exist further down, so inserting now could
    // duplicate it.
    if (_IBASE__ERRNO != IBASE_ERR_NOT_FOUND)
        return -1;
    return insertRecord(store, key, keyLength, dataLength, head, parent, link);
}

int IBASEaddRec(_Ibase* store, const char* key, int keyLength, const void* data, long dataLength,
                long value1, long value2)
{
    _IbaseHead head;
    if (!store)
        return -1;
    long at = _IBASEallocRec(store, key, keyLength, dataLength, &head, value1, value2,
                             store->lookupOnAdd);
    if (at < 0)
        return -1;
    // The record is already linked at this point, so a failed data write returns -1 with the
    // record present. Null data leaves the area reserved but unwritten.
    if (data && _IBASEhasArea(head) && dataLength > 0)
        return IBASEwriteRecData(store, head.dataOffset, data, (int)dataLength);
    return 0;
}

long IBASEreserveRec(_Ibase* store, const char* key, int keyLength, long dataLength)
{
    _IbaseHead head;
    if (!store || dataLength <= 0 ||
        _IBASEallocRec(store, key, keyLength, dataLength, &head, 0, 0, store->lookupOnAdd) < 0)
        return -1;
    // This is an offset in the file, to be passed on to IBASEwriteRecData.
    return _IBASEhasArea(head) ? (long)head.dataOffset : -1;
}

// The offset counts from the start of the file: with an area at 4000, a second piece after 100
// bytes goes to 4100. The caller must stay inside the reserved area, as no record is consulted
// here.
int IBASEwriteRecData(_Ibase* store, long offset, const void* data, int length)
{
    if (!store)
        return -1;
    if (BIOmemWrite(store->file, data, length, offset) == length)
        return 0;
    _IBASE__ERRNO = IBASE_ERR_WRITE;
    return -1;
}
