// Inside the full-text index module (build, reading and query files alike): the handle, the
// query result, the flush log and the readers of one key's postings.
//
// Files of an index directory:
//   vocab.dat   text, ascending key order: kind byte, word, 0 byte, hit count "%ld", newline
//   index.dat   record store, one record per key (below)
//   index.log   flush log, text (ind_flog.cpp)
//   vocab.N, index.N   flush N's words and postings (ind_flush.cpp), gone after the build
//   vocab.bwd, vocab.a the kind-1 words for the accent step, gone after the build
//
// A record of index.dat:
//   empty record       the key has no postings (stop word, word outside the go list)
//   reference record   exactly one hit: value1 = element (never 0), value2 = offset field
//   data record        two or more hits, up to four groups for k = 0..3:
//     | width     | field                                                        |
//     | 4         | n_k, the group's hit count                                   |
//     | n_k*(k+3) | each: element as k+1 bytes big-endian, 2-byte offset field   |
//   group k holds the elements up to 0x7F, 0x7FFF, 0x7FFFFF, 0x7FFFFFFF; groups after the last
//   non-empty one are left out.
// Special records: kind 4 "STRING" (256 bytes, the accent table), kind 4 "WRAP" (one hit
// {element, 0} per multiple of 0x8000 words), kind 11 + stripped word (its accented spellings
// concatenated, each as long as the stripped word).
#pragma once
#include <stdint.h>
#include "engine/index/ind.h"

struct _Ibase;
struct _Bio;
struct _Falloc;
struct _Strpool;
struct _TreeDummy;
struct _Ilist;
struct _IndexFlushLog;

enum {
    INDEX_KEY_MAX = 256, // kind byte + word as a query reads it, with the terminator
    INDEX_BUILD_KEY_MAX = 1280, // kind byte + word as the build keeps it
    INDEX_WRAP = 0x8000, // stored word offsets wrap here
    INDEX_DEFAULT_MEMORY = 0x200000,
    INDEX_ARENA_BLOCK = 64000,
    INDEX_CALLBACK_TICKS = 200
};

struct _Index {
    _Index** parts;
    int partCount;
    _Ibase* store;
    _Bio* vocabFile;
    int type;
    char sanityMark[8]; // "INDEX**"
    char* path;
    char* accentTable; // 256 bytes, or null
    bool ownsAccentTable; // read from index.dat (a build borrows the named table)
    int queryState;
    long memoryLimit;
    _Falloc* arena;
    _TreeDummy* wordTree;
    long wordCount;
    _Strpool* stopWords;
    _Strpool* goWords;
    _IndexFlushLog* flushLog;
    unsigned long nextWrap;
    char accentOptionA;
    char accentOptionB;
    _Et* book;
    int andDistance;
    int vocabKind;
    char* dataDirectory;
    _IndexQuery* wrapQuery;
    IndexProcessingProc processingCallback;
    void* callbackData;
    int callbackCounter;
    char abortFlag;
    int queryingType;
    void* keywords; // the query side's registration with its keyword table
};

struct _IndexQuery {
    IndexHitList hits;
    int refCount;
    long count;
    long cursor;
    int maxSpan;
    uint32_t rangeStart;
    long rangeCursor;
    _Index* index;
    char anyElement;
};

// Hit lists (pages allocated at once; null for a failure or no hits).
IndexHitList _INDEXmallocHitList(long n);
void _INDEXfreeHitList(IndexHitList list, long n);
void _INDEXfreeExtraHits(IndexHitList list, long used, long allocated);
inline _IndexHit& INDEXhit(IndexHitList list, long i)
{
    return list[i / INDEX_HITS_PER_PAGE][i % INDEX_HITS_PER_PAGE];
}
_IndexQuery* _INDEXqueryNew(_Index* index);
void _INDEXdestroyQuery(_IndexQuery* query);

// The query side's keyword table: INDEXnew registers types 0, 1 and 2 with it and INDEXdestroy
// releases them (ind_qattach.cpp).
int _INDEXqueryAttach(_Index* index, const char* dataDirectory);
void _INDEXqueryDetach(_Index* index);

// Reading postings. Results: hit count >= 0 (hits a new list) or one of the failed lookups
// below. The word is at most INDEX_KEY_MAX - 2 bytes; a longer word is absent.
enum {
    INDEX_LOOKUP_ABSENT = -1,
    INDEX_LOOKUP_FAILED = -2, // out of memory or a store error
    INDEX_LOOKUP_ABORTED = -3,
    INDEX_LOOKUP_DAMAGED = -4 // the record or the store is damaged (reported)
};
long _INDEXreadRecord(_Index* index, int kind, const char* word, IndexHitList* hits);
long _INDEXlookupWord(_Index* index, int kind, const char* word, IndexHitList* hits,
                      int noVariants);
void _INDEXfreeIlist(_Ilist* list);
long _INDEXconvertToGlobalOffsets(_Index* index, IndexHitList hits, long count);
long _INDEXallHitsThatStripToSame(_Index* index, const char* word, IndexHitList* hits);
// One progress tick; 1 when the callback has just run (the caller then tests abortFlag).
int _INDEXtick(_Index* index);

// The vocabulary: the offset of the first entry whose key is not below key (keyLength bytes),
// the file's length when none, -1 on a failure. _INDEXloadWord: the start of the entry that
// holds offset, its key (without the 0 byte) in buffer, or -1.
long _INDEXbisectText(_Bio* vocabFile, const char* key, int keyLength);
long _INDEXloadWord(_Bio* vocabFile, char* buffer, int size, long offset, int* keyLength);

// Build-side names the query side shares.
const char* _INDEXfilename(_Index* index, int type, int n);
