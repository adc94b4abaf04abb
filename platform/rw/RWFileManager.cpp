/*
 * Manages blocks within one file by means of a singly linked free list stored in the free blocks
 * themselves. The constructor writes a fresh header or checks the existing one; allocate then
 * walks the list and falls back to growing the file, while deallocate puts blocks back in offset
 * order and merges them. Callers see offsets just past a block's size word, whereas the list holds
 * offsets of the word itself. Everything goes through the base class's single file offset, so each
 * access seeks first, and changes become durable together at Flush.
 */
#include "platform/rw/RWFileManager.h"

#include <climits>
#include <cstring>
#include <vector>

// File layout: a 24-byte header (magic, version, free-list head, start offset), then blocks.
// Each block begins with an 8-byte word: its whole size, plus 1 while it is in use. A free
// block's next word holds the offset of the next free block.

namespace {

const char managerMagic[4] = {'V', 'X', 'F', 'M'};
const int managerVersion = 1;
const RWoffset freeHeadAt = 8;
const RWoffset startAt = 16;
const RWoffset firstBlock = 24;
const long blockHeader = 8;
const long minBlock = 16;
const long inUse = 1;
const RWoffset maxEnd = INT_MAX;

} // namespace

RWFileManager::RWFileManager(const char* name, const char* mode)
    : RWFile(name, mode), _freeHead(RWNIL), _start(RWNIL)
{
    if (!isValid())
        return;
    // An empty file opened read-only is not valid, as no header can be written to it.
    bool ok = IsEmpty() ? !isReadOnly() && initialize() : readHeader();
    if (!ok)
        invalidate();
}

bool RWFileManager::initialize()
{
    // The fields add up to firstBlock: 4 bytes of magic, 4 of version and two 8-byte offsets make
    // 24.
    return SeekTo(0) && Write(managerMagic, sizeof managerMagic) && Write(managerVersion) &&
           Write(RWNIL) && Write(RWNIL);
}

bool RWFileManager::readHeader()
{
    char magic[sizeof managerMagic];
    int version = 0;
    if (!SeekTo(0) || !Read(magic, sizeof magic) ||
        memcmp(magic, managerMagic, sizeof magic) != 0 || !Read(version) ||
        version != managerVersion || !Read(_freeHead) || !Read(_start))
        return false;
    return (_freeHead == RWNIL || (_freeHead >= firstBlock && _freeHead < Size())) &&
           (_start == RWNIL || (_start >= firstBlock && _start < Size()));
}

bool RWFileManager::writeFreeHead(RWoffset head)
{
    if (!SeekTo(freeHeadAt) || !Write(head))
        return false;
    _freeHead = head;
    return true;
}

// Reads a free block, checking what the file says before trusting it.
bool RWFileManager::readFreeBlock(RWoffset at, Block& block)
{
    block.at = at;
    if (at < firstBlock || at % 8 != 0 || !SeekTo(at) || !Read(block.size) || !Read(block.next))
        return false;
    // The next block must start at or after this one's end, so offsets rise along the list and a
    // walk ends even if the file is damaged.
    return (block.size & inUse) == 0 && block.size >= minBlock && block.size % 8 == 0 &&
           block.size <= Size() - at &&
           (block.next == RWNIL || (block.next >= at + block.size && block.next < Size()));
}

bool RWFileManager::writeFreeBlock(const Block& block)
{
    return SeekTo(block.at) && Write(block.size) && Write(block.next);
}

bool RWFileManager::link(RWoffset previous, RWoffset next)
{
    // Without a predecessor the link to change is the list head in the file header; otherwise it
    // is the word after the predecessor's size.
    if (previous == RWNIL)
        return writeFreeHead(next);
    return SeekTo(previous + blockHeader) && Write(next);
}

RWoffset RWFileManager::allocateAtEnd(long size)
{
    RWoffset at = Size();
    // Keeps the end of the new block, not just its start, within maxEnd.
    if (at > maxEnd - size)
        return RWNIL;
    // Zeros make the new space part of the file and leave no stale bytes in it.
    std::vector<char> zeros(static_cast<size_t>(size - blockHeader), 0);
    if (!SeekTo(at) || !Write(size | inUse) || !Write(zeros.data(), zeros.size()))
        return RWNIL;
    return at;
}

RWoffset RWFileManager::allocate(size_t bytes)
{
    if (!isValid() || isReadOnly() || bytes > static_cast<size_t>(maxEnd))
        return RWNIL;
    // Rounding to multiples of 8 leaves the low bit free for the in-use flag. A request for 20
    // bytes gives 8 + 24 = 32; one for 0 bytes gives 8, raised to 16 so that the block can hold a
    // next link once freed.
    long size = blockHeader + ((static_cast<long>(bytes) + 7) & ~7L);
    if (size < minBlock)
        size = minBlock;
    RWoffset previous = RWNIL;
    RWoffset at = RWNIL;
    for (RWoffset cur = _freeHead; cur != RWNIL;) {
        Block b;
        if (!readFreeBlock(cur, b))
            return RWNIL;
        if (b.size >= size) {
            // A remainder too small to be a free block goes to the caller: taking 32 from a block
            // of 40 hands out all 40, while taking 32 from 64 leaves a free block of 32.
            bool split = b.size - size >= minBlock;
            if (split && !writeFreeBlock({cur + size, b.size - size, b.next}))
                return RWNIL;
            if (!split)
                size = b.size;
            // The remainder takes the old block's place in the list, which therefore stays sorted.
            if (!link(previous, split ? cur + size : b.next) || !SeekTo(cur) ||
                !Write(size | inUse))
                return RWNIL;
            at = cur;
            break;
        }
        previous = cur;
        cur = b.next;
    }
    if (at == RWNIL)
        at = allocateAtEnd(size);
    if (at == RWNIL)
        return RWNIL;
    RWoffset space = at + blockHeader;
    // Recorded at the first allocation only; freeing that space does not reset it.
    if (_start == RWNIL) {
        if (!SeekTo(startAt) || !Write(space))
            return RWNIL;
        _start = space;
    }
    return space;
}

bool RWFileManager::deallocate(RWoffset offset)
{
    if (!isValid() || isReadOnly())
        return false;
    RWoffset at = offset - blockHeader;
    long word = 0;
    if (offset == RWNIL || at < firstBlock || at % 8 != 0 || !SeekTo(at) || !Read(word))
        return false;
    // A block merged into its predecessor keeps its old in-use word, so a second free can pass
    // this test; the overlap check below then refuses it.
    long size = word & ~inUse;
    if ((word & inUse) == 0 || size < minBlock || size % 8 != 0 || size > Size() - at)
        return false;
    // Find the free neighbours on either side in the sorted list.
    Block previous {RWNIL, 0, RWNIL};
    RWoffset next = _freeHead;
    while (next != RWNIL && next < at) {
        if (!readFreeBlock(next, previous))
            return false;
        next = previous.next;
    }
    // Space that overlaps free space was never handed out as one block.
    if ((previous.at != RWNIL && previous.at + previous.size > at) ||
        (next != RWNIL && at + size > next))
        return false;
    Block freed {at, size, next};
    // Merging forward first lets one free join three blocks: 16 bytes at 40, between free blocks
    // of 16 at 24 and 32 at 56, become 48 and then 64 at 24.
    if (next != RWNIL && at + size == next) {
        Block following;
        if (!readFreeBlock(next, following))
            return false;
        freed.size += following.size;
        freed.next = following.next;
    }
    if (previous.at != RWNIL && previous.at + previous.size == at) {
        previous.size += freed.size;
        previous.next = freed.next;
        // The predecessor keeps its offset, so the link leading to it needs no change.
        return writeFreeBlock(previous);
    }
    return writeFreeBlock(freed) && link(previous.at, at);
}
