/* String pool: one stored copy of each distinct string with a one-word datum per entry. All
 * storage comes from the pool's arena and is released only by a reset or destroy; deleting a
 * string clears its datum and leaves it pooled. Every function accepts a null pool. */
#ifndef VORDIX_ENGINE_STP_H
#define VORDIX_ENGINE_STP_H
#pragma GCC visibility push(default)

typedef struct _Strpool _Strpool;

/* A pool of 2^e buckets: e <= 0 means 3, e > 8 means 8. Null when memory runs out. */
_Strpool* STRPOOLnew(int e);
/* The pooled copy; a present string's newest entry takes the datum. Null for a null string or
 * when the arena cannot supply the storage. */
char* STRPOOLadd(_Strpool* pool, const char* string, void* data);
/* Always a new entry, newest first, sharing the existing copy when there is one. */
char* STRPOOLaddDuplicate(_Strpool* pool, const char* string, void* data);
/* Stores the datum unless the string holds a non-zero one, which goes to existing (else 0). */
char* STRPOOLaddIfNotThere(_Strpool* pool, const char* string, void* data, void** existing);
/* Pools the value, then adds the key with the pooled value as its datum; the pooled key. */
char* STRPOOLaddPair(_Strpool* pool, const char* key, const char* value);
/* The datum of the string's newest entry; 0 when absent. */
void* STRPOOLfind(_Strpool* pool, const char* string);
/* Starts fetching what a look-up of the string reads first, for a caller that adds or finds it
 * a while later: a large pool's table does not stay in the cache. */
void STRPOOLprefetch(_Strpool* pool, const char* string);
/* Clears a non-zero datum of the newest entry and returns the pooled string; else 0. */
char* STRPOOLdelete(_Strpool* pool, const char* string);
/* In every bucket, clears the first entry that holds the datum. */
void STRPOOLdeleteGivenData(_Strpool* pool, void* data);
/* Walk: bucket by bucket, newest first within a bucket. */
void STRPOOLstartSeq(_Strpool* pool);
int STRPOOLnextSeq(_Strpool* pool, char** string, void** data);
void STRPOOLreset(_Strpool* pool);
void STRPOOLdestroy(_Strpool* pool);

/* The same for strings that end in two zero bytes: the copies keep both. */
char* STRPOOLwadd(_Strpool* pool, const char* string, void* data);
char* STRPOOLwaddDuplicate(_Strpool* pool, const char* string, void* data);
char* STRPOOLwaddIfNotThere(_Strpool* pool, const char* string, void* data, void** existing);
void* STRPOOLwfind(_Strpool* pool, const char* string);
char* STRPOOLwdelete(_Strpool* pool, const char* string);
int STRPOOLwnextSeq(_Strpool* pool, char** string, void** data);

#pragma GCC visibility pop
#endif
