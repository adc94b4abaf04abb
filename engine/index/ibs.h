// The hashed record store: any number of records in one file. A record is a key (bytes of any
// length, not terminated) with a data area, no data at all, or two small integers kept in the
// record head (a reference record). Keys are spread over a fixed number of buckets; each
// bucket's records form a binary search tree linked by file offsets. Every integer of the file
// is 32-bit big-endian. Failures are results (-1, null or the negative results listed) with the
// code in _IBASE__ERRNO; nothing is printed but a failed scratch allocation and damage found in
// the file (a link, length or area outside it, a chain of links that loops), which is reported
// with the file and the byte where it was found (IBASE_ERR_DAMAGED). One thread only.
#pragma once
#include <stdint.h>
#include <stdio.h>
#pragma GCC visibility push(default)

struct _Ibase;
struct _IbaseRecStream;
struct _Ilist;

// Codes of _IBASE__ERRNO.
enum {
    IBASE_ERR_NOT_FOUND = 1,
    IBASE_ERR_NOT_WRITABLE = 2,
    IBASE_ERR_MAGIC = 3,
    IBASE_ERR_REOPEN = 4,
    IBASE_ERR_READ = 5,
    IBASE_ERR_SEEK = 6,
    IBASE_ERR_WRITE = 7,
    IBASE_ERR_POOL = 8,
    IBASE_ERR_OPEN = 9, // the file itself could not be opened: errno says why
    IBASE_ERR_REMOVE = 10,
    IBASE_ERR_RENAME = 11,
    IBASE_ERR_ARGUMENT = 12,
    IBASE_ERR_VERSION = 13,
    IBASE_ERR_DAMAGED = 14
};

// Results of the lookups besides a data length.
enum {
    IBASE_ABSENT = -1,
    IBASE_NO_MEMORY = -2,
    IBASE_REFERENCE = -3,
    IBASE_NO_DATA = -4,
    IBASE_DAMAGED = -5
};

extern int _IBASE__ERRNO;
extern int _IBASE__SYS_ERRNO;

// Stores. Mode 1 creates (truncating) a writable store, mode 0 opens read-only with the head
// checked. sizeHint / 15 buckets (4000 when not above 0), 1 to 16000. lookupOnAdd 0 appends
// without searching (keys must then come in ascending key order); otherwise add searches and
// replaces.
_Ibase* IBASEnew(const char* path, int mode, long sizeHint, int lookupOnAdd);
_Ibase* IBASEnewRead(const char* path, int check);
_Ibase* IBASEnew15readOnly(const char* path);
void IBASEdestroy(_Ibase* store);
void IBASEdestroyRead(_Ibase* store);
int IBASEdelete(_Ibase* store);

// Records. A key length of 0 takes the key as a NUL-terminated text.
int IBASEaddRec(_Ibase* store, const char* key, int keyLength, const void* data, long dataLength,
                long value1, long value2);
// A record whose data is written afterwards in pieces: IBASEreserveRec makes the record with
// dataLength bytes of data (more than 0) and gives the data's offset, or -1;
// IBASEwriteRecData writes bytes at an offset inside it: 0 or -1.
long IBASEreserveRec(_Ibase* store, const char* key, int keyLength, long dataLength);
int IBASEwriteRecData(_Ibase* store, long offset, const void* data, int length);
// The data length with *data a new buffer (OSfree), or IBASE_ABSENT, IBASE_NO_MEMORY,
// IBASE_REFERENCE (with the values), IBASE_NO_DATA, IBASE_DAMAGED (the file is damaged on the
// way to the record or in it).
long IBASEmatchSmallRec(_Ibase* store, const char* key, int keyLength, char** data, long* value1,
                        long* value2);
// The same lookup appending the data to the list in pieces of at most 32767 bytes, each
// piece's data an IbasePiece; 0 for an empty data area.
long IBASEmatchRec(_Ibase* store, const char* key, int keyLength, _Ilist* list, long* value1,
                   long* value2);
struct IbasePiece {
    long length;
    char* bytes;
};
// Unsigned byte order, a prefix before its extensions.
int IBASEbcomp(const char* a, int aLength, const char* b, int bLength);

// Record streams over a record's data area (or, with a null key, an anonymous area).
_IbaseRecStream* IBASEnewRecStream(_Ibase* store, const char* key, int keyLength);
_IbaseRecStream* IBASEallocRecStream(_Ibase* store, const char* key, int keyLength, long dataLength,
                                     long value1, long value2, int lookupOnAdd);
void IBASEdestroyRecStream(_IbaseRecStream* stream);
long IBASEreadRecStream(_IbaseRecStream* stream, void* buffer, long n);
long IBASEwriteRecStream(_IbaseRecStream* stream, const void* buffer, long n);
long IBASEseekRecStream(_IbaseRecStream* stream, long offset, int whence);
int IBASEtruncRecStream(_IbaseRecStream* stream, long length);
long IBASEinqRecStreamSize(_IbaseRecStream* stream);

// Maintenance of a writable store; the temporary file is directory/index.tmp.
int IBASErestructure(_Ibase* store, const char* directory);
int IBASErehash(_Ibase* store, const char* directory);
// Writes the key of every record whose data length field is 0, one a line; 1, or 0.
int IBASEreproduceStopList(_Ibase* store, FILE* file);
#pragma GCC visibility pop
