// Private to the compiled-book reader: file layouts, the book handle and the helpers its
// files share. Every integer of these files is big-endian and decoded here explicitly.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "engine/book/et.h"
#include "engine/book/etflags.h"

struct _Falloc;
struct _Err;
struct _Hash;
struct _Bio;
struct _BioPool;

/* Element directory (.edr) head, 120 bytes:
 *   off size field
 *     0   12 magic "#EDIR EDIR#\n"
 *    12    1 0
 *    13    3 unused
 *    16   16 site text, NUL-padded or not
 *    32    4 version: major << 16 | minor (2.0 to 2.2 accepted)
 *    36    4 unused
 *    40    4 document id
 *    44    4 element count (number of the last element, at least 2)
 *    48    4 record size (24)
 *    52    4 unused
 *    56    4 indexer id
 *    60    4 indexer count
 *    64    4 revision
 *    68    4 book flags (ET_BOOK_HUFFMAN, ET_BOOK_WIDE)
 *    72    4 codeset
 *    76   44 unused
 * then one 24-byte record per element number from 0 (a placeholder) up.
 *
 * Element record, 24 bytes:
 *   off size field
 *     0    4 next: right sister, or with ET_REC_LAST the first element after the subtree
 *     4    4 data offset in the data file
 *     8    1 record flags (ET_REC_*)
 *     9    3 type-name offset in the tag file
 *    12    4 tag number (tagged elements) or word number (data elements)
 *    16    2 left-sister delta (0: none)
 *    18    2 parent delta (0 and no ET_REC_FAR_PARENT: no parent)
 *    20    2 data length
 *    22    2 type-name length
 *
 * Data file (.dat): "#EDIR DATA#\n" then attribute strings and contents.
 * Tag file (.tag): "#EDIR TAGS#\n" then the full type names; offsets count from byte 0.
 *
 * Table-of-contents directory (.tdr) head, 28 bytes:
 *   off size field
 *     0   12 magic "#EDIR TDIR#\n"
 *    12    1 0
 *    16    4 version: major 1, minor 0 to 4
 *    20    4 layout code = entry size: 6, 8, 10 or 90 (0 counts as 6)
 * Entries (entry i at 28 + i * size):
 *   6:  element(4) level(1) subtree size(1)                 depth-first
 *   8:  element(4) level << 24 | subtree size(4)            depth-first
 *   10: element(4) first child index(4) level(1) flags(1)   breadth-first
 *   90: the 10 bytes of layout 10, the element's record(24), title bearer(4), its record(24),
 *       a further element(4), its record(24)
 */
enum {
    ET_HEAD_SIZE = 120,
    ET_REC_SIZE = 24,
    ET_PAGE_RECS = 128,
    ET_PAGE_SIZE = ET_PAGE_RECS * ET_REC_SIZE,
    ET_MAGIC_SIZE = 12,
    ET_TDIR_HEAD_SIZE = 28,
    ET_VERSION_MAJOR = 2,
    ET_VERSION_MINOR_MAX = 2,
    ET_TDIR_MAJOR = 1,
    ET_TDIR_MINOR_MAX = 4,
    ET_NAME_MAX = 64,
    ET_NESTING_MAX = 10,
    ET_PARENT_CACHE_MAX = 512,
    ET_TOC_CACHE_MAX = 8192
};

#define ET_MAGIC_EDIR "#EDIR EDIR#\n"
#define ET_MAGIC_DATA "#EDIR DATA#\n"
#define ET_MAGIC_TAGS "#EDIR TAGS#\n"
#define ET_MAGIC_TDIR "#EDIR TDIR#\n"

// An element record decoded.
struct EtRec {
    uint32_t next;
    uint32_t dataOffset;
    uint8_t flags;
    uint32_t typeOffset;
    uint32_t number;
    uint16_t lsisterDelta;
    uint16_t parentDelta;
    uint16_t dataLength;
    uint16_t typeLength;
};

// A toc entry as read.
struct EtTocEntry {
    EtElement element;
    uint32_t subtreeSize;
    int32_t firstChild;
    uint8_t level;
    uint8_t flags;
    EtElement bearer;
    EtElement further;
};

struct EtSubdoc {
    _Et* sub;
    _Et* vbook;
    EtElement first;
    uint32_t span;
};

struct EtVd {
    int count;
    EtSubdoc* entries;
    int* tocStart; // S(i): the virtual index of each subdocument's toc entry 0
};

struct EtDir {
    EtElement pageStart;
    int pageValid;
    unsigned char* page;
    _Bio* data;
    _Bio* edir;
    char* tags;
    long tagSize;
    char tocName[ET_NAME_MAX];
    _Hash* parents;
    int parentCount;
    char tocCacheOn;
    _Hash* tocRecords;
    int tocRecordCount;
    _Bio* toc;
    int tocLayout;
    uint32_t tocVersion;
    long tocFileSize;
};

// Each element's place among its sisters, counted over all of them and over those of its
// short type; 0 until its parent's children have been numbered. A book never changes, so the
// numbers hold until it closes.
struct EtChildNum {
    uint32_t all;
    uint32_t sameType;
};
struct EtChildNums {
    EtElement last;
    EtChildNum* of; // indexed by element, last + 1 entries
};

struct _Et {
    _Falloc* arena;
    _Err* err;
    EtElement root;
    char* name;
    char* dbase;
    int kind;
    uint32_t codeset;
    uint32_t docId;
    uint32_t indexerId;
    uint32_t indexerCount;
    uint32_t revision;
    uint32_t flags;
    char site[17];
    uint32_t version;
    int depth;
    EtElement count;
    long dataSize;
    int tocCount;
    int isVirtual;
    EtDir* dir;
    EtVd* vd;
    EtChildNums* childNums; // from the arena, made by the first ETgetChildNum
    int damageReported; // a damaged book is reported once, at the first damage met
};

// Reports the book as damaged at the element (once per open book): what is wrong there.
void _ETdamaged(_Et* et, EtElement el, const char* what);
// The same for the open table of contents: what is wrong in it.
void _ETtocDamaged(_Et* et, const char* what);

// Big-endian fields.
inline uint32_t etGet32(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
inline uint16_t etGet16(const unsigned char* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}
void etDecodeRecord(const unsigned char* bytes, EtRec* rec);

// Module-wide pools and result buffers.
struct EtBuffer {
    char* text;
    int capacity;
};
struct EtShared {
    int openCount;
    _BioPool* edirPool;
    _BioPool* dataPool;
    _BioPool* tocPool;
    EtBuffer attrs, type, raw, decoded;
    char* trav;
    int nesting;
};
extern EtShared etShared;
char* etGrow(EtBuffer* buffer, int n);
int etBuildShared(void);
void etFreeShared(void);

// Records.
int _ETpage(_Et* et, EtElement el, int force);
// The record of el; 0 (and an error) for a number past the element count or a bad read.
int etRecord(_Et* et, EtElement el, EtRec* rec);
int _ETgetFNonChild(_Et* et, EtElement el, EtElement* out);
int _ETisType(const char* fullType, const char* name);

// Virtual books.
int _ETinitVd(_Et* et, const char* database, const char* name);
int _ETmapVd(_Et* vbook, EtElement v, int* index, EtElement* e);
EtElement etMapUp(const EtSubdoc* entry, EtElement e);
// Maps v down, reporting 4191 when it lies in no subdocument.
_Et* etSubFor(_Et* vbook, EtElement v, EtElement* e, int* index = nullptr);
_Et* _ETnew(_Falloc* arena, _Err* err, int kind, const char* database, const char* name, int depth);

// Tables of contents on an ordinary book.
int _ETgetTocElement(_Et* et, int idx, EtElement* el, EtElement* bearer, int* level,
                     int* firstChild, int* rightSibling, int* storedFirstChild);
int etTocOpenOne(_Et* et, const char* tocName);
void etTocCloseOne(_Et* et);
void _ETfreeTdirCache(_Et* et);
int _ETreleaseCachedElement(_Et* et, EtElement el);
