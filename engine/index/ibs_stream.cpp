// Record streams: reading and writing a record's data area piece by piece, or an anonymous area
// at the end of the file that goes back to the free list when the stream is destroyed.
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
// The position starts at 0. A recordOffset of 0 marks an anonymous area, which destroy and
// truncate treat differently from a record's data.
_IbaseRecStream* newStream(_Ibase* store, uint32_t dataOffset, uint32_t length,
                           uint32_t recordOffset)
{
    _IbaseRecStream* stream = (_IbaseRecStream*)OScalloc(sizeof(_IbaseRecStream));
    if (!stream)
        return nullptr;
    *stream = {store, dataOffset, length, recordOffset, 0};
    return stream;
}

} // namespace

// Returns null when the key isn't found or its record has no data area. The stream keeps its own
// copy of the area's offset and length, so reads and writes don't go back to the record's head.
_IbaseRecStream* IBASEnewRecStream(_Ibase* store, const char* key, int keyLength)
{
    _IbaseHead head;
    long at;
    if (_IBASEfindRec(store, key, keyLength, &head, &at, nullptr) < 0 || !_IBASEhasArea(head))
        return nullptr;
    // The sum is taken in 64 bits because a damaged head could wrap it: 0xFFFFFFF0 + 0x20 is 0x10
    // in 32 bits and would pass the test.
    if ((uint64_t)head.dataOffset + head.dataLength > store->fileSize) {
        _IBASE__ERRNO = IBASE_ERR_READ;
        return nullptr;
    }
    return newStream(store, head.dataOffset, head.dataLength, (uint32_t)at);
}

_IbaseRecStream* IBASEallocRecStream(_Ibase* store, const char* key, int keyLength, long dataLength,
                                     long value1, long value2, int lookupOnAdd)
{
    if (!store)
        return nullptr;
    if (key) {
        _IbaseHead head;
        long at =
            _IBASEallocRec(store, key, keyLength, dataLength, &head, value1, value2, lookupOnAdd);
        if (at < 0)
            return nullptr;
        // A record without an area still gets a stream, of length 0. Its nonzero recordOffset
        // keeps destroy from freeing anything.
        if (!_IBASEhasArea(head))
            return newStream(store, 0, 0, (uint32_t)at);
        return newStream(store, head.dataOffset, head.dataLength, (uint32_t)at);
    }
    if (store->mode != 1) {
        _IBASE__ERRNO = IBASE_ERR_NOT_WRITABLE;
        return nullptr;
    }
    // An anonymous area starts at the old end of the file, which is then extended by dataLength
    // bytes.
    uint32_t at = store->fileSize;
    if (dataLength < 0 || (uint64_t)at + (uint64_t)dataLength > IBASE_MAX_OFFSET) {
        _IBASE__ERRNO = dataLength < 0 ? IBASE_ERR_ARGUMENT : IBASE_ERR_WRITE;
        return nullptr;
    }
    if (_IBASEextend(store, at + (uint32_t)dataLength) != 0)
        return nullptr;
    return newStream(store, at, (uint32_t)dataLength, 0);
}

void IBASEdestroyRecStream(_IbaseRecStream* stream)
{
    if (!stream)
        return;
    // Only an anonymous area is given back, at its current length, since truncation has already
    // freed the tail. The store must therefore outlive the stream.
    if (stream->recordOffset == 0)
        _IBASEaddFree(stream->store, stream->dataOffset, stream->length);
    OSfree(stream);
}

long IBASEreadRecStream(_IbaseRecStream* stream, void* buffer, long n)
{
    if (!stream || n < 0)
        return -1;
    long left = (long)stream->length - stream->position;
    // A request past the end is shortened: with length 10 and position 8, asking for 5 yields 2,
    // and the next call returns 0.
    if (n > left)
        n = left;
    if (n == 0)
        return 0;
    if (BIOmemRead(stream->store->file, buffer, (int)n,
                   (long)stream->dataOffset + stream->position) != n) {
        _IBASE__ERRNO = IBASE_ERR_READ;
        return -1;
    }
    stream->position += (uint32_t)n;
    return n;
}

long IBASEwriteRecStream(_IbaseRecStream* stream, const void* buffer, long n)
{
    if (!stream || n < 0)
        return -1;
    if (stream->store->mode != 1) {
        _IBASE__ERRNO = IBASE_ERR_NOT_WRITABLE;
        return -1;
    }
    // Writing never enlarges the area. Excess bytes are dropped and the smaller count returned, so
    // callers must compare it with what they asked for.
    long left = (long)stream->length - stream->position;
    if (n > left)
        n = left;
    if (n == 0)
        return 0;
    if (BIOmemWrite(stream->store->file, buffer, (int)n,
                    (long)stream->dataOffset + stream->position) != n) {
        _IBASE__ERRNO = IBASE_ERR_WRITE;
        return -1;
    }
    // The position moves only after a complete write, so a failed call leaves it unchanged.
    stream->position += (uint32_t)n;
    return n;
}

long IBASEseekRecStream(_IbaseRecStream* stream, long offset, int whence)
{
    if (!stream)
        return -1;
    long base;
    switch (whence) {
    case 0:
        base = 0;
        break;
    case 1:
        base = stream->position;
        break;
    case 2:
        base = stream->length;
        break;
    default:
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return -1;
    }
    long target = base + offset;
    // The target must name an existing byte: with length 10, whence 2 accepts offset -1 (position
    // 9) but refuses 0. An empty stream refuses every seek.
    if (target < 0 || target >= (long)stream->length) {
        _IBASE__ERRNO = IBASE_ERR_SEEK;
        return -1;
    }
    stream->position = (uint32_t)target;
    return target;
}

int IBASEtruncRecStream(_IbaseRecStream* stream, long length)
{
    if (!stream)
        return -1;
    if (length < 0 || length > (long)stream->length) {
        _IBASE__ERRNO = IBASE_ERR_ARGUMENT;
        return -1;
    }
    _Ibase* store = stream->store;
    // The cut tail goes to the free list: shrinking 100 bytes to 60 frees 40 bytes from dataOffset
    // + 60.
    _IBASEaddFree(store, stream->dataOffset + (uint32_t)length, stream->length - (uint32_t)length);
    stream->length = (uint32_t)length;
    // Without this, the next read or write would compute a negative remainder.
    if (stream->position > stream->length)
        stream->position = stream->length;
    if (stream->recordOffset == 0)
        return 0;
    // The head is read afresh so that only its data length changes and its other fields are
    // written back as stored.
    _IbaseHead head;
    if (_IBASEreadHead(store, stream->recordOffset, &head) != 0)
        return -1;
    head.dataLength = (uint32_t)length;
    return _IBASEwriteHead(store, stream->recordOffset, &head);
}

long IBASEinqRecStreamSize(_IbaseRecStream* stream)
{
    return stream ? (long)stream->length : -1;
}
