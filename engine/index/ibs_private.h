// Inside the record store: the file layout, the handle and the building blocks that the
// store's own files share.
//
// File:
//   | offset | size            | content                                            |
//   | 0      | 88              | file head                                          |
//   | 88     | 4 * buckets     | bucket table: offset of each bucket's root, 0 none |
//   | after  | rest            | records and data areas, in any order               |
//
// File head:
//   | offset | size | field                                                      |
//   | 0      | 8    | magic "IBASE***"                                           |
//   | 8      | 4    | version 0x00010604 (its 0 byte also ends the magic)        |
//   | 12     | 4    | time of creation or of the last close                      |
//   | 16     | 4    | bucket count                                               |
//   | 20     | 4    | record count                                               |
//   | 24     | 4    | length of the longest key ever added                       |
//   | 28     | 4    | hash kind: 1 written here; 2 and 0xA5A5A5A5 read too       |
//   | 32     | 56   | reserved, 0xA5 each                                        |
//
// Record: a 20-byte head followed by the key bytes.
//   | offset | size | field                                                          |
//   | 0      | 4    | data offset; 0 no data; high bit: reference record, low 31 bits |
//   |        |      | its second value                                               |
//   | 4      | 4    | data length; in a reference record its first value            |
//   | 8      | 4    | key length                                                     |
//   | 12     | 4    | root of the lower subtree (keys before this one), 0 none      |
//   | 16     | 4    | root of the higher subtree, 0 none                            |
#pragma once
#include <stdint.h>
#include <string.h>
#include "engine/index/ibs.h"

struct _Bio;

enum {
    IBASE_HEAD_SIZE = 88,
    IBASE_RECORD_HEAD = 20,
    IBASE_MAX_BUCKETS = 16000,
    IBASE_DEFAULT_HINT = 4000,
    IBASE_VERSION = 0x00010604,
    IBASE_MIN_FREE = 20,
    IBASE_COPY_BLOCK = 1024,
    IBASE_FREE_POOL = 16000
};
const uint32_t IBASE_REFERENCE_BIT = 0x80000000u;
const uint32_t IBASE_HASH_FOLDED = 1;
const uint32_t IBASE_HASH_TOLVANE = 2;
const uint32_t IBASE_HASH_FOLDED16 = 0xA5A5A5A5u;
// Offsets and data areas stay below 2^31 so that a data offset never reads as a reference.
const uint32_t IBASE_MAX_OFFSET = 0x7FFFFFFFu;

struct _IbaseHead {
    uint32_t dataOffset;
    uint32_t dataLength;
    uint32_t keyLength;
    uint32_t lower;
    uint32_t higher;
};

// Whether the record owns a data area in the file (a reference record holds two values instead).
inline bool _IBASEhasArea(const _IbaseHead& head)
{
    return head.dataOffset != 0 && !(head.dataOffset & IBASE_REFERENCE_BIT);
}

// Sets IBASE_ERR_DAMAGED and reports damage found at offset of the store's file.
void _IBASEdamaged(const _Ibase* store, uint32_t offset, const char* what);
// Whether the record's data area (if any) lies in the file; damage reported when not.
bool _IBASEareaInFile(const _Ibase* store, const _IbaseHead& head, uint32_t recordOffset);

// A key's length: the one given, or the zero-terminated key's own when that is 0 or less.
inline int _IBASEkeyLength(const char* key, int keyLength)
{
    return keyLength > 0 ? keyLength : (key ? (int)strlen(key) : 0);
}

struct _Free {
    uint32_t offset;
    uint32_t length;
    _Free* next;
    _Free* previous;
};

struct _Ibase {
    _Bio* file;
    char* path;
    uint32_t bucketCount;
    uint32_t* buckets;
    uint32_t hashKind;
    uint32_t* tolvaneTable;
    int mode;
    uint32_t recordCount;
    uint32_t longestKey;
    int lookupOnAdd;
    _Free* freeHead;
    _Free* freeTail;
    uint32_t fileSize; // length of the file as this handle knows it (bounds every link)
};

struct _IbaseRecStream {
    _Ibase* store;
    uint32_t dataOffset;
    uint32_t length;
    uint32_t recordOffset;
    uint32_t position;
};

// Which link of a head a new record would take.
enum IbaseLink { IBASE_LINK_NONE = 0, IBASE_LINK_LOWER = 1, IBASE_LINK_HIGHER = 2 };

long _IBASEallocRec(_Ibase* store, const char* key, int keyLength, long dataLength,
                    _IbaseHead* head, long value1, long value2, int lookupOnAdd);
long _IBASEfindRec(_Ibase* store, const char* key, int keyLength, _IbaseHead* head,
                   long* recordOffset, IbaseLink* link);
uint32_t _IBASEgetHashKey(_Ibase* store, const char* key, int keyLength, uint32_t bucketCount,
                          uint32_t hashKind);
void _IBASEinitTolvaneHashing(_Ibase* store);
uint32_t _IBASEtolvaneHash(_Ibase* store, const char* key, int keyLength);
uint32_t _IBASEfoldKeyIntoTable(uint32_t hash, uint32_t bucketCount);
void _IBASEaddFree(_Ibase* store, uint32_t offset, uint32_t length);
long _IBASEgetFree(_Ibase* store, uint32_t length);
void _IBASEfreeFree(_Free* first);

// File access shared by the store's files.
int _IBASEreadHead(_Ibase* store, uint32_t offset, _IbaseHead* head);
int _IBASEwriteHead(_Ibase* store, uint32_t offset, const _IbaseHead* head);
int _IBASEextend(_Ibase* store, uint32_t end);
uint32_t _IBASEbucketCountFor(long sizeHint);
int _IBASEwriteTable(_Ibase* store);
_Ibase* _IBASEopen(const char* path, int flags);
void _IBASEclose(_Ibase* store);
_Bio* _IBASEopenFile(const char* path, int flags);

// A record held in memory while a bucket is rebuilt; lowerNode and higherNode index the
// bucket's node array (-1 none).
struct IbaseNode {
    _IbaseHead head;
    uint32_t offset; // where it is
    uint32_t newOffset; // where it goes
    char* key;
    int lowerNode;
    int higherNode;
};
// Loads one bucket's records in key order into an array (OSfree each key and the array);
// budget bounds the records read over a whole rebuild. The count, or -1 on a failure.
long _IBASEloadBucket(_Ibase* store, uint32_t root, IbaseNode** nodes, uint64_t* budget);
void _IBASEfreeNodes(IbaseNode* nodes, long count);
// Links nodes lo..hi (in key order) into a balanced tree; the root's index or -1.
int _IBASEbalanceTree(IbaseNode* nodes, int lo, int hi);
// Closes the store's file and the rebuilt store's, moves the rebuilt file onto the store's
// name and reopens it as the store's file; the table and counters stay the caller's to take.
int _IBASEreplaceFile(_Ibase* store, _Ibase* rebuilt);
// The temporary file of a rebuild: directory/index.tmp.
bool _IBASEtempName(const char* directory, char* buffer, int size);
// What every rebuild checks first: a store open for writing and the temporary file's name in
// buffer. False after setting the error.
bool _IBASEstartRebuild(_Ibase* store, const char* directory, char* buffer, int size);
