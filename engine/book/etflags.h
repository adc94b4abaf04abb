// The flag bits of the compiled-book files, shared by the reader and the book compiler so that
// the two cannot drift apart.
#pragma once
#pragma GCC visibility push(default)

// Book flags.
enum { ET_BOOK_HUFFMAN = 1, ET_BOOK_WIDE = 8 };

// Record flags, as bits of the byte at offset 8 (bit 24 of the word is bit 0 here).
enum {
    ET_REC_SPLIT_PARENT = 1 << 0,
    ET_REC_HAS_CHILDREN = 1 << 1,
    ET_REC_DATA = 1 << 2,
    ET_REC_TEXT = 1 << 3,
    ET_REC_FAR_PARENT = 1 << 4,
    ET_REC_FAR_LSISTER = 1 << 5,
    ET_REC_PSEUDO = 1 << 6,
    ET_REC_LAST = 1 << 7
};

// Toc entry flags.
enum { ET_TOC_LAST = 1, ET_TOC_LEAF = 2 };
#pragma GCC visibility pop
