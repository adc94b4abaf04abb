/* In-memory hash table mapping a one-word key to a one-word datum. One handle serves one key
 * family at a time: single-valued word keys, multi-valued word keys (the Mult operations) or
 * n-byte keys (the n operations), and keeps one walk cursor. Data are stored unchanged and
 * never freed. Every function accepts a null table. */
#ifndef VORDIX_ENGINE_HSH_H
#define VORDIX_ENGINE_HSH_H
#pragma GCC visibility push(default)

typedef struct _Hash _Hash;
typedef struct _HashEntry _HashEntry;

/* A table of the smallest power of two >= n buckets; null when n < 1, n is too large, or memory
 * runs out. */
_Hash* HASHnew(int n);

/* 0 added, 1 the key's data replaced, -1 null table or no memory. */
int HASHadd(_Hash* table, long key, void* data);
/* The data of the key (the newest of a multi-valued key); null when absent. */
void* HASHfind(_Hash* table, long key);
/* 1 when the key's first entry was removed, else 0. A walk that stood on the entry moves on.
 * The third argument is accepted for callers that pass one and does not take part. */
int HASHdelete(_Hash* table, long key, void* unused = nullptr);

/* 0 added (equal keys and data allowed; newest first among equal keys), -1 on failure. */
int HASHaddMult(_Hash* table, long key, void* data);
/* 1 when the first entry with both the key and the data was removed, else 0. A walk that stood
 * on the entry moves on. */
int HASHdeleteMult(_Hash* table, long key, void* data);

/* Whole-table walk: buckets upwards from the given one, each bucket in chain order. */
void HASHstartSeqBucket(_Hash* table, int bucket);
void HASHstartSeq(_Hash* table);
/* 1 with the next entry (either out-pointer may be null), 0 when the walk is over. */
int HASHnextSeq(_Hash* table, long* key, void** data);
/* One-key walk over the entries of a key, newest first; shares the table's cursor. */
void HASHstartMultSeq(_Hash* table, long key);
int HASHnextMultSeq(_Hash* table, long* key, void** data);
/* Save and restore the cursor, to nest a one-key walk inside a whole-table walk. */
void HASHsaveSeq(_Hash* table, _HashEntry** entry, int* bucket);
void HASHrestoreSeq(_Hash* table, _HashEntry* entry, int bucket);

/* n-byte keys: the table copies len bytes of the key and compares len bytes; one table holds
 * keys of one length. The key word that a walk gives is a pointer to the stored bytes.
 * 0 added, 1 data replaced, -1 on failure (null table or key, negative length, no memory). */
int HASHaddn(_Hash* table, int len, const void* key, void* data);
void* HASHfindn(_Hash* table, int len, const void* key);
int HASHdeleten(_Hash* table, int len, const void* key);

/* Empties the table (same bucket count) and ends any walk. */
void HASHreset(_Hash* table);
void HASHdestroy(_Hash* table);
/* Prints every bucket, then a whole walk, on standard error; leaves the walk finished. */
void HASHdump(_Hash* table);

#pragma GCC visibility pop
#endif
