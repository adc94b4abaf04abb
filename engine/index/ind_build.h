// Inside the index build: the word tree with its postings, the flush log and the flush and
// merge steps. Only the build's own files include this.
//
// index.N, one entry per key in key order (vocab.N has the same keys, one a line):
//   | width | field                                                       |
//   | 2     | key length L                                                |
//   | L     | key (kind byte, word)                                       |
//   | 4     | postings size 3*c0 + 4*c1 + 5*c2 + 6*c3                     |
//   | 16    | c0..c3: postings whose element fits in 1, 2, 3, 4 bytes     |
//   | 4     | posting count N                                             |
//   | 6*N   | postings in arrival order: 4-byte element, 2-byte offset    |
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string>
#include "engine/index/ind_private.h"

struct _Bio;
struct _Ibase;

enum {
    INDEX_BLOCK_POSTINGS = 16,
    INDEX_MAX_FLUSHES = 999,
    INDEX_RECORD_BUFFER = 4096,
    INDEX_LOG_LINE = 8192 // the header holds the directory's path
};

struct IndexPosting {
    uint32_t element;
    uint32_t offset;
};

struct IndexPostingBlock {
    IndexPostingBlock* next;
    IndexPostingBlock* previous;
    IndexPosting postings[INDEX_BLOCK_POSTINGS];
    int used;
};

struct IndexWordNode {
    long count;
    long capacity;
    IndexPostingBlock* first;
    IndexPostingBlock* last;
    IndexPostingBlock* filling;
    uint16_t keyLength;
    char key[1]; // keyLength bytes follow
};

// The group counts of a word's postings: c[k] postings whose element needs k + 1 bytes.
struct IndexGroupCounts {
    uint32_t c[4];
};
// The group of an element for a walk whose group only moves up.
int _INDEXgroupOf(uint32_t element, int group);
uint32_t _INDEXtotalSize(const IndexGroupCounts* counts);
// Length of a data record with these counts (trailing empty groups left out).
uint32_t _INDEXrecordLength(const IndexGroupCounts* counts);

// Writes a data record's bytes group by group as postings arrive.
struct IndexRecordWriter {
    unsigned char* out;
    IndexGroupCounts counts;
    int group;
    uint32_t left;
};
void _INDEXrecordStart(IndexRecordWriter* writer, const IndexGroupCounts* counts,
                       unsigned char* out);
void _INDEXrecordPut(IndexRecordWriter* writer, uint32_t element, uint32_t offset);

// A data record written straight into the store through a small buffer, so that no record is
// held whole however many postings it has: open it with its counts, add its postings in order,
// close it. Close fails unless the postings filled the record exactly.
struct IndexRecordOut {
    _Ibase* store;
    long at; // where the buffer's bytes go
    long end; // the end of the record's data
    IndexRecordWriter writer;
    unsigned char buffer[INDEX_RECORD_BUFFER];
    bool ok;
};
bool _INDEXrecordOpen(IndexRecordOut* out, _Ibase* store, const char* key, int keyLength,
                      const IndexGroupCounts* counts);
void _INDEXrecordAdd(IndexRecordOut* out, uint32_t element, uint32_t offset);
bool _INDEXrecordClose(IndexRecordOut* out);

struct _IndexFlushLog {
    FILE* file;
    int version;
    long serial;
    long headerCount;
    char user[64];
    char date[32];
    int flushCount;
    long element;
    long offset;
    long vocabSize;
    char mergedName[10];
    char lastDate[32];
    char sanityMark[8]; // "FLOG***"
    int mergedRuns; // flush files 1 to mergedRuns are merged runs (this process's own merges)
};

// Flush log.
_IndexFlushLog* _INDEXflogCreate(_Index* index, int version, long serial, long count,
                                 const char* user);
_IndexFlushLog* _INDEXflogOpen(_Index* index);
int _INDEXflogAppend(_Index* index, int what, long element, long offset, long vocabSize,
                     const char* path);
int _INDEXflogLast(_Index* index, int* flushCount, long* element, long* offset, long* vocabSize,
                   int* category);
int _INDEXflogClose(_Index* index);
int _INDEXflogErase(_Index* index);
// Flush files up to `last` were merged into run `last`, which holds the flush just written: the
// next flush record counts on from it, and files 1 to `last` are merged runs.
void _INDEXflogRenumber(_Index* index, int last);

// Words and the tree.
int _INDEXnodeCompare(const void* a, const void* b, void* data);
IndexWordNode* _INDEXcreateNewNode(_Index* index, const char* key, int keyLength);
int _INDEXupdateWord(IndexWordNode* node, _Falloc* arena, uint32_t element, uint32_t offset);
void _INDEXcountPairs(const IndexWordNode* node, IndexGroupCounts* counts);
long _INDEXlog2(long n);
int _INDEXbuildTable(_Index* index, FILE* file, _Strpool** pool, bool stopList);
// Frees the build's arena, tree, pools and log (INDEXdestroy).
void _INDEXbuildRelease(_Index* index);
// After a resume: counts the wrap markers that earlier flushes hold.
int _INDEXrestoreWrap(_Index* index);
// Before a resume from element: "" when the flush files that the log counts are whole and hold
// the book up to that element, else what is wrong with them.
std::string _INDEXcheckRuns(_Index* index, long element);

// Flush and merge.
int _INDEXflushTree(_Index* index, long element);
// The vocab.N line and the index.N entry up to its postings, which the caller writes next.
bool _INDEXwriteRunHead(FILE* indexFile, FILE* vocabFile, const char* key, int keyLength,
                        const IndexGroupCounts* counts, uint32_t count);
// When the flush files reach their cap: flush files first to n are merged into one run, which
// becomes flush file first (_INDEXmergeRuns writes it under number 0, the log's next flush
// record commits it, _INDEXplaceMergedRun puts it in place). 0 or -1.
int _INDEXmergeRuns(_Index* index, int first, int n);
int _INDEXplaceMergedRun(_Index* index, int first, int n);
// A resumed build: finishes or drops a merged run that an interrupted build left, and removes
// flush files from the log's flush count on, which no flush record covers.
void _INDEXrecoverRuns(_Index* index);
long _INDEXwriteNode(const IndexWordNode* node, _Ibase* store);
int _INDEXnoTempFileMerge(_Index* index);
int _INDEXflushCleanUp(_Index* index);
long _INDEXmergeTheVocab(_Index* index);
int _INDEXaddAccentsToIbase(_Index* index, _Ibase* store);
int _INDEXcompareStrings(const char* a, const char* b, const char* table);
// Appends a vocab.dat entry: key, 0 byte, count, newline.
int _INDEXwriteVocabEntry(_Bio* vocab, const char* key, int keyLength, long count);
// The name of flush file n of a type (1 vocab, 5 index); 0 names the merged run being written.
std::string _INDEXrunName(_Index* index, int type, int n);
// Names every file an index directory may hold; other entries are the caller's.
bool _INDEXisOwnFile(const char* name);
