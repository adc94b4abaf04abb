// Turning the word tree into files: a flush writes it to the next vocab.N/index.N pair; a
// build that never flushed writes index.dat and vocab.dat straight from it.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/index/ibs.h"
#include "engine/index/ibs_bytes.h"
#include "engine/index/ind_build.h"

namespace {
// Writes the in-memory word tree to disk in one of two forms, walking it with TREEstartSeq and
// TREEnextSeq. _INDEXflushTree takes the pair number from the flush log, writes each word's key to
// the vocab run and its counts and postings to the index run, and then drops the tree; it appends
// no log record itself. _INDEXnoTempFileMerge skips the runs: it puts the words straight into the
// store and the vocabulary, restructures the store and logs both files as merged.
bool put32(FILE* file, uint32_t value)
{
    unsigned char bytes[4];
    ibsPut32(bytes, value);
    return fwrite(bytes, 1, 4, file) == 4;
}

// One word's vocab.N line and index.N entry.
bool _INDEXflushNode(const IndexWordNode* node, FILE* indexFile, FILE* vocabFile)
{
    IndexGroupCounts counts;
    // The totals stand in the head, before the postings, so they have to be counted in a pass of
    // their own.
    _INDEXcountPairs(node, &counts);
    bool ok = _INDEXwriteRunHead(indexFile, vocabFile, node->key, node->keyLength, &counts,
                                 (uint32_t)node->count);
    for (const IndexPostingBlock* block = node->first; ok && block; block = block->next)
        for (int i = 0; ok && i < block->used; i++) {
            // A posting takes six bytes: four for the element and two for the offset.
            unsigned char posting[6];
            ibsPut32(posting, block->postings[i].element);
            ibsPut16(posting + 4, block->postings[i].offset);
            ok = fwrite(posting, 1, 6, indexFile) == 6;
        }
    return ok;
}

// A missing tree is a success that writes nothing, which is how the last flush gets its empty
// pair.
bool _INDEXflushTreeIterative(_TreeDummy* tree, FILE* indexFile, FILE* vocabFile)
{
    if (!tree)
        return true;
    TREEstartSeq(tree, nullptr);
    void* item;
    while (TREEnextSeq(tree, &item))
        if (!_INDEXflushNode((const IndexWordNode*)item, indexFile, vocabFile))
            return false;
    return true;
}

// _INDEXfilename returns an empty name for a number out of range or a path too long; that becomes
// a failed open here. An existing file is emptied, so a repeated flush starts afresh.
FILE* create(const char* path)
{
    return path && path[0] ? OSfopen(path, "wb") : nullptr;
}

// Buffered bytes may reach the disk only in fclose, so its result counts as part of the write.
bool closeFile(FILE* file)
{
    return file && fclose(file) == 0;
}

void dropTree(_Index* index)
{
    TREEdestroy(index->wordTree);
    index->wordTree = nullptr;
}
} // namespace

// The vocab run gets the key and a newline. The index run gets a two-byte key length, the key, the
// total size, four group counts and the posting count, four bytes each: for a five-byte key 2 + 5
// + 4 + 16 + 4 = 31 bytes. The key length must fit in 16 bits.
bool _INDEXwriteRunHead(FILE* indexFile, FILE* vocabFile, const char* key, int keyLength,
                        const IndexGroupCounts* counts, uint32_t count)
{
    unsigned char length[2];
    ibsPut16(length, (uint16_t)keyLength);
    size_t n = (size_t)keyLength;
    bool ok = fwrite(key, 1, n, vocabFile) == n && fputc('\n', vocabFile) != EOF &&
              fwrite(length, 1, 2, indexFile) == 2 && fwrite(key, 1, n, indexFile) == n &&
              put32(indexFile, _INDEXtotalSize(counts));
    for (int k = 0; ok && k < 4; k++)
        ok = put32(indexFile, counts->c[k]);
    return ok && put32(indexFile, count);
}

// The final flush of a build whose last word filled memory has no tree left; it writes an
// empty pair so that the merge finds every number it counts.
int _INDEXflushTree(_Index* index, long element)
{
    // A negative element marks the last flush, the only one allowed to come without a tree.
    if (!index->wordTree && element >= 0)
        return -1;
    // Without an open log n stays 0, which _INDEXfilename refuses for runs, so the flush ends in
    // the failure branch below.
    int n = 0;
    _INDEXflogLast(index, &n, nullptr, nullptr, nullptr, nullptr);
    // Both names are copied because the second _INDEXfilename call overwrites the buffer the first
    // one returned.
    std::string indexPath = _INDEXfilename(index, 5, n);
    std::string vocabPath = _INDEXfilename(index, 1, n);
    FILE* indexFile = create(indexPath.c_str());
    FILE* vocabFile = create(vocabPath.c_str());
    if (!indexFile || !vocabFile) {
        if (indexFile)
            fclose(indexFile);
        if (vocabFile)
            fclose(vocabFile);
        ERRraise(nullptr, IND_ERR_FAILURE, "bio");
        return -1;
    }
    bool ok = _INDEXflushTreeIterative(index->wordTree, indexFile, vocabFile);
    // The close stands before "&& ok" so that it also happens after a failed write.
    ok = closeFile(indexFile) && ok;
    ok = closeFile(vocabFile) && ok;
    if (!ok) {
        ERRraise(nullptr, IND_ERR_FAILURE, "bio");
        return -1;
    }
    // Reached only when both files are complete; after a failure the words are still in memory.
    dropTree(index);
    if (element < 0)
        ERRraise(nullptr, IND_ERR_LAST_FLUSH_WRITTEN, n, element);
    else
        ERRraise(nullptr, IND_ERR_FLUSH_WRITTEN, n, element);
    return 0;
}

// Returns the number of hits stored, or -1 on failure. A single posting travels in the record's
// own arguments without data; only two or more need counted groups and an IndexRecordOut.
long _INDEXwriteNode(const IndexWordNode* node, _Ibase* store)
{
    // Has to come before the next step, which reads the first posting of the first block.
    if (node->count == 0)
        return IBASEaddRec(store, node->key, node->keyLength, nullptr, 0, 0, 0) == 0 ? 0 : -1;
    const IndexPosting& first = node->first->postings[0];
    if (node->count == 1)
        return IBASEaddRec(store, node->key, node->keyLength, nullptr, 0, first.element,
                           first.offset & 0xFFFF) == 0
                   ? 1
                   : -1;
    IndexGroupCounts counts;
    _INDEXcountPairs(node, &counts);
    IndexRecordOut out;
    if (!_INDEXrecordOpen(&out, store, node->key, node->keyLength, &counts))
        return -1;
    for (const IndexPostingBlock* block = node->first; block; block = block->next)
        for (int i = 0; i < block->used; i++)
            _INDEXrecordAdd(&out, block->postings[i].element, block->postings[i].offset);
    return _INDEXrecordClose(&out) ? node->count : -1;
}

// The entry is the key, a zero byte, the count in decimal and a newline: "cat" with 12 hits takes
// 3 + 1 + 2 + 1 = 7 bytes.
int _INDEXwriteVocabEntry(_Bio* vocab, const char* key, int keyLength, long count)
{
    char number[32];
    int n = snprintf(number, sizeof number, "%ld", count);
    bool ok = BIOwrite(vocab, key, keyLength) == keyLength && BIOputc(vocab, 0) != -1 &&
              BIOwrite(vocab, number, n) == n && BIOputc(vocab, '\n') != -1;
    return ok ? 0 : -1;
}

// An empty build (a book without words) still gets its two files.
int _INDEXnoTempFileMerge(_Index* index)
{
    std::string vocabPath = _INDEXfilename(index, 0, 0);
    std::string storePath = _INDEXfilename(index, 4, 0);
    BIOdestroy(index->vocabFile);
    index->vocabFile = BIOnew(nullptr, vocabPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    // The store is tried only once the vocabulary is open, so a null store stands for either
    // failure.
    _Ibase* store =
        index->vocabFile ? IBASEnew(storePath.c_str(), 1, index->wordCount, 0) : nullptr;
    if (!store) {
        ERRraise(nullptr, IND_ERR_FAILURE, "ibase");
        return -1;
    }
    bool ok = true;
    if (index->wordTree) {
        TREEstartSeq(index->wordTree, nullptr);
        void* item;
        while (ok && TREEnextSeq(index->wordTree, &item)) {
            const IndexWordNode* node = (const IndexWordNode*)item;
            // The store record goes first because its hit count is what the vocabulary entry
            // shows.
            long hits = _INDEXwriteNode(node, store);
            ok = hits >= 0 &&
                 _INDEXwriteVocabEntry(index->vocabFile, node->key, node->keyLength, hits) == 0;
        }
    }
    // Unlike a flush, this gives up the tree even after a failure, so the step cannot be repeated
    // from memory.
    dropTree(index);
    ok = ok && BIOflush(index->vocabFile) == 0;
    if (ok && index->accentTable)
        ok = _INDEXaddAccentsToIbase(index, store) == 1;
    if (ok) {
        ERRraise(nullptr, IND_ERR_RESTRUCTURING);
        ok = IBASErestructure(store, index->path) == 0;
        if (!ok)
            ERRraise(nullptr, IND_ERR_FAILURE, "ibase");
    }
    IBASEdestroy(store);
    if (!ok)
        return -1;
    // Logged only after every step has succeeded, so a failed build leaves no merge record.
    _INDEXflogAppend(index, 1, 0, 0, index->wordCount, vocabPath.c_str());
    _INDEXflogAppend(index, 1, 0, 0, index->wordCount, storePath.c_str());
    return 0;
}
