// Reading and writing cached files: positioned transfers, bytes, lines and byte searches, all
// through the blocks of the file's pool.
#include "engine/base/bio_private.h"
#include "engine/base/os.h"

#include <string.h>

namespace {

// Offset 10000 with blocks of 4096 gives 8192. The offset must not be negative, as the remainder
// would then be negative too.
long blockStart(const _Bio* file, long offset)
{
    return offset - offset % file->pool->blockSize;
}

// Makes room for bytes from..to of a block: a gap after its old valid end becomes zeros, and
// the valid end and the file's size grow to cover the new bytes.
void extendBlock(_Bio* file, _BioBlock* block, int from, int to)
{
    // With a valid end of 100 and new bytes from 300 to 350, bytes 100 to 299 are cleared, since
    // the buffer may still hold another block's data, and the end becomes 350.
    if (to > block->count) {
        if (from > block->count)
            OSmemset(block->data + block->count, 0, (size_t)(from - block->count));
        block->count = to;
    }
    if (block->offset + to > file->size)
        file->size = block->offset + to;
}

} // namespace

// Reading 200 bytes at 4000 with blocks of 4096 takes 96 from the first block and 104 from the
// next. The result is smaller when the data ends early, and -1 if a block cannot be had, even
// after part was copied.
int BIOmemRead(_Bio* file, void* buffer, int length, long offset)
{
    if (offset < 0) {
        _BIOsetError(BIO_ERR_NEGATIVE);
        return -1;
    }
    int blockSize = file->pool->blockSize;
    long end = offset + length;
    int copied = 0;
    for (long start = blockStart(file, offset); start < end; start += blockSize) {
        _BioBlock* block = _BIOgetBuf(file, start, 0);
        if (!block)
            return -1;
        int from = (int)((offset > start ? offset : start) - start);
        int to = (int)((end < start + blockSize ? end : start + blockSize) - start);
        // A block with fewer valid bytes than wanted ends the read. When the offset itself lies
        // beyond the valid end, to falls below from and nothing is copied.
        bool last = block->count < to;
        if (last)
            to = block->count;
        if (to > from) {
            OSmemcpy((char*)buffer + copied, block->data + from, (size_t)(to - from));
            copied += to - from;
        }
        if (last)
            break;
    }
    return copied;
}

// Only the cache is changed here; the file gets these bytes when their blocks are written back. On
// -1 the blocks already filled stay changed and dirty.
int BIOmemWrite(_Bio* file, const void* bytes, int length, long offset)
{
    if (offset < 0) {
        _BIOsetError(BIO_ERR_NEGATIVE);
        return -1;
    }
    int blockSize = file->pool->blockSize;
    long end = offset + length;
    long first = blockStart(file, offset);
    // With blocks of 4096, 9000 bytes at 4000 end at 13000: first is 0, lastStart is 12288, and
    // the blocks at 4096 and 8192 are not read.
    long lastStart = length > 0 ? blockStart(file, end - 1) : first;
    int done = 0;
    for (long start = first; start < end; start += blockSize) {
        // Blocks in the middle are overwritten whole, so they need not be read.
        int noRead = start != first && start != lastStart;
        // The pointer holds only until the next _BIOgetBuf, which may recycle the block, so it is
        // filled and marked dirty within this turn.
        _BioBlock* block = _BIOgetBuf(file, start, noRead);
        if (!block)
            return -1;
        int from = (int)((offset > start ? offset : start) - start);
        int to = (int)((end < start + blockSize ? end : start + blockSize) - start);
        extendBlock(file, block, from, to);
        OSmemcpy(block->data + from, (const char*)bytes + done, (size_t)(to - from));
        block->dirty = 1;
        done += to - from;
    }
    return length;
}

int BIOread(_Bio* file, void* buffer, int length)
{
    int n = BIOmemRead(file, buffer, length, file->position);
    if (n > 0)
        file->position += n;
    return n;
}

int BIOwrite(_Bio* file, const void* bytes, int length)
{
    int n = BIOmemWrite(file, bytes, length, file->position);
    if (n > 0)
        file->position += n;
    return n;
}

int BIOfread(_Bio* file, void* buffer, int itemSize, int itemCount)
{
    // Counts whole items only, yet the bytes of a cut last item are copied and passed over: with
    // 10 bytes left and items of 4 the result is 2 and the position moves by 10.
    int items = 0;
    while (items < itemCount &&
           BIOread(file, (char*)buffer + (long)items * itemSize, itemSize) == itemSize)
        items++;
    return items;
}

int BIOfwrite(_Bio* file, const void* itemsIn, int itemSize, int itemCount)
{
    int items = 0;
    while (items < itemCount &&
           BIOwrite(file, (const char*)itemsIn + (long)items * itemSize, itemSize) == itemSize)
        items++;
    return items;
}

int BIOputs(_Bio* file, const char* text)
{
    return BIOwrite(file, text, (int)strlen(text));
}

int BIOgetc(_Bio* file)
{
    long start = blockStart(file, file->position);
    _BioBlock* block = _BIOgetBuf(file, start, 0);
    if (!block)
        return -1;
    int at = (int)(file->position - start);
    if (at >= block->count) {
        _BIOsetError(BIO_ERR_EOF);
        return -1;
    }
    file->position++;
    // Unsigned, so that byte 0xff gives 255 and not the -1 of a failure.
    return (unsigned char)block->data[at];
}

int BIOputc(_Bio* file, int byte)
{
    long start = blockStart(file, file->position);
    // Read first, because the other bytes of the block must survive its write-back.
    _BioBlock* block = _BIOgetBuf(file, start, 0);
    if (!block)
        return -1;
    int at = (int)(file->position - start);
    extendBlock(file, block, at, at + 1);
    block->data[at] = (char)byte;
    block->dirty = 1;
    file->position++;
    return (unsigned char)byte;
}

int BIOgets(_Bio* file, char* buffer, int maximum, int terminator)
{
    int blockSize = file->pool->blockSize;
    int copied = 0;
    while (copied < maximum) {
        long at = file->position + copied;
        long start = blockStart(file, at);
        _BioBlock* block = _BIOgetBuf(file, start, 0);
        if (!block)
            return -1;
        int i = (int)(at - start);
        int room = block->count - i;
        if (room > maximum - copied)
            room = maximum - copied;
        if (room <= 0)
            break;
        // The terminator is copied too: in abc;de with a semicolon as terminator the hit is at
        // index 3 and take is 4.
        const void* hit = memchr(block->data + i, (unsigned char)terminator, (size_t)room);
        int take = hit ? (int)((const char*)hit - (block->data + i)) + 1 : room;
        OSmemcpy(buffer + copied, block->data + i, (size_t)take);
        copied += take;
        if (hit || block->count < blockSize)
            break;
    }
    // Moved only here, so a block that cannot be had leaves the position where the call found it.
    file->position += copied;
    return copied;
}

// The position ends on the byte found, not after it, so a repeated search from the position finds
// the same byte unless the caller steps past it. When nothing is found the position stays.
long BIOcharSeek(_Bio* file, int byte, int whence, int direction)
{
    long at;
    int step;
    if (whence == 0) {
        at = 0, step = 1;
    } else if (whence == 2) {
        at = file->size - 1, step = -1;
    } else if (whence == 1 && (direction == 0 || direction == 1)) {
        at = file->position, step = direction == 0 ? 1 : -1;
    } else {
        _BIOsetError(BIO_ERR_ARGUMENT);
        return -1;
    }
    unsigned char wanted = (unsigned char)byte;
    _BioBlock* block = nullptr;
    long start = -1;
    for (; at >= 0 && at < file->size; at += step) {
        if (blockStart(file, at) != start) {
            start = blockStart(file, at);
            block = _BIOgetBuf(file, start, 0);
            if (!block)
                return -1;
        }
        int i = (int)(at - start);
        // Bytes between a block's valid end and the size read as the zeros they become.
        unsigned char c = i < block->count ? (unsigned char)block->data[i] : 0;
        if (c == wanted) {
            file->position = at;
            return at;
        }
    }
    _BIOsetError(BIO_ERR_NOT_FOUND);
    return -1;
}
