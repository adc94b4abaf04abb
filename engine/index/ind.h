// The full-text index of a book: a directory holding vocab.dat (every key with its hit count,
// sorted) and index.dat (a record store with each key's postings), opened for queries or for a
// build. A key is a kind byte followed by the word. The build takes words in document order
// (INDEXstart, INDEXaddWord, INDEXend), keeps them in memory up to a limit, flushes them to
// numbered files logged in index.log and merges those at the end; an interrupted build resumes
// from its log. Failures are reported through the error catalogue with no package; nothing
// ends the process. One thread only.
#pragma once
#include <stdint.h>
#pragma GCC visibility push(default)

struct _Index;
struct _IndexQuery;
struct _Et;

// Key kinds.
enum {
    INDEX_KIND_TEXT = 1, // a word of element text, lower case
    INDEX_KIND_ATTR = 2, // name=value of an attribute
    INDEX_KIND_ELEMENT = 3, // an element type name, lower case
    INDEX_KIND_INTERNAL = 4, // "STRING" (the accent table), "WRAP" (wrap markers)
    INDEX_KIND_TEXT_PLAIN = 5, // taken as kind 1 without stop/go tests or masking
    INDEX_KIND_TEXT_COUNT = 6, // the same (the collection index's word counts)
    INDEX_KIND_ELEMENT_PLAIN = 7, // taken as kind 3 without the span computation
    INDEX_KIND_PUNCT_BEFORE = 8,
    INDEX_KIND_PUNCT_AFTER = 9,
    INDEX_KIND_ACCENTS = 11 // an accent-stripped word with its accented spellings
};

// Types of INDEXnew.
enum { INDEX_QUERY = 0, INDEX_BUILD = 1, INDEX_VIRTUAL = 2 };

// One hit: an element, a word offset (or span, or count) and a length with flag bits.
struct _IndexHit {
    uint32_t element;
    uint32_t offset;
    uint16_t length;
};
// A hit list: pages of up to INDEX_HITS_PER_PAGE hits; hit i is page i / 4096, entry i % 4096.
enum { INDEX_HITS_PER_PAGE = 4096 };
typedef _IndexHit** IndexHitList;

typedef void (*IndexProcessingProc)(_Index* index, void* data);

// Handles.
_Index* INDEXnew(const char* dataDirectory, const char* path, int type, _Et* book);
int INDEXdestroy(_Index* index);
int INDEXdelete(_Index* index);
int INDEXsanity(_Index* index);
void INDEXsetProcessingCallback(_Index* index, IndexProcessingProc callback, void* data);
void INDEXabort(_Index* index);

// Building. INDEXstart: 0 fresh, 1 resume after a flush (element and offset give the point
// reached), 2 the log shows no flush or a finished build, -2 the log ends in a merge, -1 failure.
int INDEXstart(_Index* index, char fresh, long* element, long* offset);
// 0 added, 1 not indexed (stop word, outside the go list, null word), -1 failure. Kinds 1 and
// 3 are folded to lower case in place.
int INDEXaddWord(_Index* index, char* word, int kind, long element, long offset);
int INDEXend(_Index* index, ...);
int INDEXbuildStopListTable(_Index* index, const char* path);
int INDEXbuildGoListTable(_Index* index, const char* path);
long INDEXinqMemory(_Index* index, long* used, long* limit);
void INDEXsetMemoryLimit(_Index* index, long limit);
int INDEXctl(_Index* index, int command, long value);

// The vocabulary walk: positions on the first entry of the kind not below the prefix (null:
// the kind's first entry); 0 or -1. Next: 1 with the word (and its count), 0 at the kind's end.
// The word buffer must hold INDEX_VOCAB_WORD_MAX bytes.
enum { INDEX_VOCAB_WORD_MAX = 1024 };
int INDEXsetVocab(_Index* index, int kind, const char* prefix);
int INDEXnextVocab(_Index* index, char* word, long* count);

// Union of two sorted hit lists into out's hits: the number of hits, or -2. A list whose
// partner is empty is handed over itself, not copied.
long INDEXmergeUnion(_Index* index, IndexHitList hitsA, long countA, IndexHitList hitsB,
                     long countB, _IndexQuery* out);
#pragma GCC visibility pop
