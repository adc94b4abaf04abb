#ifndef RWFILEMANAGER_H
#define RWFILEMANAGER_H

#include "platform/rw/RWFile.h"

#include <cstddef>
#pragma GCC visibility push(default)

// Hands out and takes back space inside one file. Freed space is kept on a free list sorted by
// place, joined with free neighbours, and reused first-fit. Offsets stay below 2^31 so that
// any of them fits a 32-bit word of a caller's header.
class RWFileManager : public RWFile {
public:
    // Mode "r" opens an existing managed file read-only; no mode opens it read-write, making a
    // new managed file when it is missing or empty. Not valid when the file is not one of ours.
    explicit RWFileManager(const char* name, const char* mode = nullptr);

    // The offset of new space of at least the given size; RWNIL when it cannot be had.
    RWoffset allocate(size_t bytes);
    // Frees space that allocate gave; false (nothing freed) for any other offset.
    bool deallocate(RWoffset offset);
    // The offset of the first space ever allocated, where a caller keeps its own header;
    // RWNIL while nothing has been allocated.
    RWoffset start() const { return _start; }

private:
    struct Block {
        RWoffset at;
        long size;
        RWoffset next;
    };

    bool initialize();
    bool readHeader();
    bool writeFreeHead(RWoffset head);
    bool readFreeBlock(RWoffset at, Block& block);
    bool writeFreeBlock(const Block& block);
    bool link(RWoffset previous, RWoffset next);
    RWoffset allocateAtEnd(long size);

    RWoffset _freeHead;
    RWoffset _start;
};

#pragma GCC visibility pop
#endif
