// Finding records: the walk down one bucket's tree and the lookups built on it. Every link and
// length comes from the file, so each is checked against the file's size and a walk takes no
// more steps than the file can hold records (a cycle in a damaged tree is reported as damage).
#include <string.h>
#include <algorithm>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
const long PIECE = 32767;


// Classifies a found record for the lookups: >= 0 a data record whose area lies in the file.
long classify(_Ibase* store, const _IbaseHead& head, uint32_t recordOffset, long* value1,
              long* value2)
{
    if (head.dataOffset & IBASE_REFERENCE_BIT) {
        if (value1)
            *value1 = head.dataLength;
        if (value2)
            *value2 = head.dataOffset & ~IBASE_REFERENCE_BIT;
        return IBASE_REFERENCE;
    }
    if (head.dataOffset == 0)
        return IBASE_NO_DATA;
    if (!_IBASEareaInFile(store, head, recordOffset))
        return IBASE_DAMAGED;
    return head.dataLength;
}

// Finds the record for a lookup: the head and where it is, or IBASE_ABSENT, or IBASE_DAMAGED.
long findForLookup(_Ibase* store, const char* key, int keyLength, _IbaseHead* head,
                   long* recordOffset)
{
    if (_IBASEfindRec(store, key, keyLength, head, recordOffset, nullptr) >= 0)
        return 0;
    return _IBASE__ERRNO == IBASE_ERR_DAMAGED ? IBASE_DAMAGED : IBASE_ABSENT;
}

// Drops the last n entries of a list with their pieces.
void dropPieces(_Ilist* list, long n)
{
    for (; n > 0; n--) {
        IbasePiece* piece = (IbasePiece*)ILISTinqDataN(list, -1);
        if (piece)
            OSfree(piece->bytes);
        OSfree(piece);
        ILISTdelL(list);
    }
}
} // namespace

int IBASEbcomp(const char* a, int aLength, const char* b, int bLength)
{
    int n = aLength < bLength ? aLength : bLength;
    for (int i = 0; i < n; i++)
        if (a[i] != b[i])
            return (unsigned char)a[i] - (unsigned char)b[i];
    return aLength - bLength;
}

long _IBASEfindRec(_Ibase* store, const char* key, int keyLength, _IbaseHead* head,
                   long* recordOffset, IbaseLink* link)
{
    if (recordOffset)
        *recordOffset = -1;
    if (link)
        *link = IBASE_LINK_NONE;
    if (!store || !key) {
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return -1;
    }
    keyLength = _IBASEkeyLength(key, keyLength);
    uint32_t bucket = _IBASEgetHashKey(store, key, keyLength, store->bucketCount, store->hashKind);
    uint32_t offset = store->bucketCount ? store->buckets[bucket] : 0;
    if (offset == 0) {
        _IBASE__ERRNO = IBASE_ERR_NOT_FOUND;
        return -1;
    }
    char* stored = (char*)OSmalloc((size_t)keyLength + 1);
    if (!stored) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "IBASE temp key buffer");
        return -1;
    }
    long result = -1;
    // A path visits each record at most once: no more steps than the store has records.
    uint64_t steps =
        std::min<uint64_t>(store->recordCount, store->fileSize / IBASE_RECORD_HEAD) + 1;
    for (;;) {
        if (steps-- == 0) {
            _IBASEdamaged(store, offset, "a bucket's records link back in a loop");
            break;
        }
        if (_IBASEreadHead(store, offset, head) != 0)
            break;
        int n = head->keyLength < (uint32_t)keyLength + 1 ? (int)head->keyLength : keyLength + 1;
        if (BIOmemRead(store->file, stored, n, (long)offset + IBASE_RECORD_HEAD) != n) {
            _IBASE__ERRNO = IBASE_ERR_READ;
            break;
        }
        if (recordOffset)
            *recordOffset = offset;
        int order = IBASEbcomp(stored, n, key, keyLength);
        if (order == 0) {
            result = head->dataOffset & IBASE_REFERENCE_BIT ? 1 : head->dataOffset;
            break;
        }
        IbaseLink side = order < 0 ? IBASE_LINK_HIGHER : IBASE_LINK_LOWER;
        if (link)
            *link = side;
        offset = side == IBASE_LINK_HIGHER ? head->higher : head->lower;
        if (offset == 0) {
            _IBASE__ERRNO = IBASE_ERR_NOT_FOUND;
            break;
        }
    }
    OSfree(stored);
    return result;
}

long IBASEmatchSmallRec(_Ibase* store, const char* key, int keyLength, char** data, long* value1,
                        long* value2)
{
    if (data)
        *data = nullptr;
    _IbaseHead head;
    long at;
    long found = findForLookup(store, key, keyLength, &head, &at);
    if (found < 0)
        return found;
    long length = classify(store, head, (uint32_t)at, value1, value2);
    if (length < 0 || !data)
        return length;
    char* bytes = (char*)OSmalloc((size_t)length + 1);
    if (!bytes)
        return IBASE_NO_MEMORY;
    if (BIOmemRead(store->file, bytes, (int)length, head.dataOffset) != (int)length) {
        OSfree(bytes);
        _IBASE__ERRNO = IBASE_ERR_READ;
        return IBASE_NO_MEMORY;
    }
    bytes[length] = '\0';
    *data = bytes;
    return length;
}

long IBASEmatchRec(_Ibase* store, const char* key, int keyLength, _Ilist* list, long* value1,
                   long* value2)
{
    _IbaseHead head;
    long at;
    long found = findForLookup(store, key, keyLength, &head, &at);
    if (found < 0)
        return found;
    long length = classify(store, head, (uint32_t)at, value1, value2);
    if (length < 0)
        return length;
    if (!list)
        return IBASE_NO_MEMORY;
    long added = 0;
    for (long done = 0; done < length; done += PIECE) {
        long n = length - done < PIECE ? length - done : PIECE;
        IbasePiece* piece = (IbasePiece*)OSmalloc(sizeof(IbasePiece));
        char* bytes = piece ? (char*)OSmalloc((size_t)n) : nullptr;
        bool read = bytes && BIOmemRead(store->file, bytes, (int)n, head.dataOffset + done) == n;
        if (!read || !ILISTaddL(list, nullptr, piece)) {
            if (bytes && !read)
                _IBASE__ERRNO = IBASE_ERR_READ;
            OSfree(bytes);
            OSfree(piece);
            dropPieces(list, added);
            return IBASE_NO_MEMORY;
        }
        piece->length = n;
        piece->bytes = bytes;
        added++;
    }
    return length;
}
