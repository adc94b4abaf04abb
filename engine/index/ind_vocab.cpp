// The vocabulary file vocab.dat: entries "kind byte, word, 0 byte, count, newline" in key
// order. A search bisects it by byte offsets, taking each time the entry that holds the middle
// offset; the walk reads entries on from a position.
#include <stdlib.h>
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_private.h"

namespace {
const int COUNT_MAX = 20;
// The longest entry: kind byte, key, 0 byte, count, newline.
const int ENTRY_MAX = 1 + INDEX_BUILD_KEY_MAX + 1 + COUNT_MAX + 1;
const int STRETCH = 256;

// Start of the entry that holds offset: just after the last newline before it, or 0. The walk
// back reads a short stretch at a time: most entries are short, and a short stretch mostly lies
// in the block at hand, where a read of the longest entry's length would fetch the block before
// it at nearly every step of a search. No entry is longer than ENTRY_MAX, so the walk stops
// there: -1 for a damaged file without a newline that far back.
long entryStart(_Bio* vocab, long offset)
{
    char buffer[STRETCH];
    long limit = offset > ENTRY_MAX ? offset - ENTRY_MAX : 0;
    for (long end = offset; end > limit;) {
        long from = end - STRETCH > limit ? end - STRETCH : limit;
        int n = (int)(end - from);
        if (BIOmemRead(vocab, buffer, n, from) != n)
            return -1;
        for (int i = n - 1; i >= 0; i--)
            if (buffer[i] == '\n')
                return from + i + 1;
        end = from;
    }
    return limit == 0 ? 0 : -1;
}

// Reads the key of the entry at start (up to its 0 byte) and its count; gives the next entry's
// start.
long readEntry(_Bio* vocab, long start, char* key, int size, int* keyLength, long* count = nullptr)
{
    char buffer[INDEX_BUILD_KEY_MAX + COUNT_MAX + 2];
    int n = BIOmemRead(vocab, buffer, (int)sizeof buffer, start);
    if (n <= 0)
        return -1;
    char* zero = (char*)memchr(buffer, 0, (size_t)n);
    char* newline = zero ? (char*)memchr(zero, '\n', (size_t)(buffer + n - zero)) : nullptr;
    if (!newline)
        return -1;
    int length = (int)(zero - buffer);
    *keyLength = length < size - 1 ? length : size - 1;
    memcpy(key, buffer, (size_t)*keyLength);
    key[*keyLength] = '\0';
    if (count) {
        *newline = '\0';
        *count = newline - zero - 1 <= COUNT_MAX ? atol(zero + 1) : 0;
    }
    return start + (newline - buffer) + 1;
}
} // namespace

long _INDEXloadWord(_Bio* vocabFile, char* buffer, int size, long offset, int* keyLength)
{
    long start = entryStart(vocabFile, offset);
    if (start < 0 || readEntry(vocabFile, start, buffer, size, keyLength) < 0)
        return -1;
    return start;
}

// The first entry not below the key: lo is always an entry's start and the answer lies in
// [lo, hi]; each step reads one entry and moves one bound past the middle.
long _INDEXbisectText(_Bio* vocabFile, const char* key, int keyLength)
{
    long size = vocabFile ? BIOsetSeek(vocabFile, 0, 2) : -1;
    // Failures are said by the caller, which knows the file's name.
    if (size < 2)
        return -1;
    long lo = 0, hi = size;
    char entry[INDEX_BUILD_KEY_MAX + 1];
    while (lo < hi) {
        long middle = lo + (hi - lo) / 2;
        long start = entryStart(vocabFile, middle);
        int length = 0;
        long next = start < 0 ? -1 : readEntry(vocabFile, start, entry, (int)sizeof entry, &length);
        if (next < 0 || start < lo)
            return -1;
        if (IBASEbcomp(entry, length, key, keyLength) < 0)
            lo = next;
        else
            hi = start;
    }
    return lo;
}

int INDEXsetVocab(_Index* index, int kind, const char* prefix)
{
    if (!index || !index->vocabFile)
        return -1;
    char key[INDEX_KEY_MAX];
    size_t prefixLength = prefix ? strlen(prefix) : 0;
    if (prefixLength + 2 > sizeof key)
        return -1; // no word that long is ever looked up
    key[0] = (char)kind;
    if (prefixLength)
        memcpy(key + 1, prefix, prefixLength);
    // A vocabulary too short to hold an entry has nothing to find; it is said with its name.
    char path[4096];
    if (!PATHsnprintf(path, sizeof path, 20, index->path))
        path[0] = '\0';
    if (BIOsetSeek(index->vocabFile, 0, 2) < 2) {
        ERRraise(nullptr, IND_ERR_VOCABULARY_SHORT, path, 2);
        return -1;
    }
    long offset = _INDEXbisectText(index->vocabFile, key, (int)prefixLength + 1);
    if (offset < 0) {
        ERRraise(nullptr, IND_ERR_CANNOT_READ, path);
        return -1;
    }
    if (BIOsetSeek(index->vocabFile, offset, 0) != offset) {
        ERRraise(nullptr, IND_ERR_VOCABULARY_SEEK, offset, "seeking vocab");
        return -1;
    }
    index->vocabKind = kind;
    return 0;
}

// A word longer than the caller's buffer is cut to INDEX_VOCAB_WORD_MAX - 1 bytes.
int INDEXnextVocab(_Index* index, char* word, long* count)
{
    if (!index || !index->vocabFile)
        return 0;
    long start = BIOinqSeek(index->vocabFile);
    if (start >= BIOsetSeek(index->vocabFile, 0, 2))
        return 0;
    char key[INDEX_BUILD_KEY_MAX + 1];
    int length = 0;
    long found = 0;
    long next = readEntry(index->vocabFile, start, key, (int)sizeof key, &length, &found);
    if (next < 0) {
        ERRraise(nullptr, IND_ERR_VOCABULARY_READ);
        BIOsetSeek(index->vocabFile, start, 0);
        return 0;
    }
    BIOsetSeek(index->vocabFile, next, 0);
    if (length < 1 || (unsigned char)key[0] != index->vocabKind)
        return 0;
    if (word) {
        int n = length - 1 < INDEX_VOCAB_WORD_MAX - 1 ? length - 1 : INDEX_VOCAB_WORD_MAX - 1;
        memcpy(word, key + 1, (size_t)n);
        word[n] = '\0';
    }
    if (count)
        *count = found;
    return 1;
}
