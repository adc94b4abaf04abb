// String pool: hashed chains of entries, newest first, all taken from one arena.
#include "engine/base/stp.h"

#include "engine/base/fal.h"
#include "engine/base/os.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

namespace {

struct StrpoolEntry {
    char* string; // the pooled copy, shared by the duplicates of a string
    void* data; // 0 = the entry holds no datum
    StrpoolEntry* next;
};

} // namespace

// Beside the buckets, which keep their walk order, an open-addressed table of each string's
// newest entry finds a string without walking a chain: the buckets are few and their hash
// (a byte sum) is poor, so chains grow with the pool.
struct StrpoolSlot {
    uint64_t hash;
    StrpoolEntry* entry; // null: a free slot
};

struct _Strpool {
    _Falloc* arena;
    int32_t size; // a power of two from 2 to 256
    StrpoolEntry** buckets;
    int32_t seqBucket;
    StrpoolEntry* seqEntry;
    StrpoolSlot* slots;
    size_t slotMask; // slot count - 1, a power of two; slots null = no table yet
    size_t used;
};

namespace {

// Bytes of the copy beyond the text: one terminator, or two in the w set.
const int kPlainZeros = 1;
const int kWideZeros = 2;

bool stpUsable(const _Strpool* pool, const char* string)
{
    return pool && pool->buckets && string;
}

// The sum of the signed bytes, so anagrams share a bucket.
StrpoolEntry** stpBucket(const _Strpool* pool, const char* string)
{
    uint32_t sum = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(string); *p; p++)
        sum += static_cast<uint32_t>(static_cast<int32_t>(*p));
    return &pool->buckets[sum & static_cast<uint32_t>(pool->size - 1)];
}

uint64_t stpHash(const char* string)
{
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(string); *p; p++)
        h = (h ^ *p) * 1099511628211ull;
    return h ^ (h >> 32);
}

// The slot holding the string, or the free slot where it belongs.
StrpoolSlot* stpSlot(const _Strpool* pool, const char* string, uint64_t hash)
{
    for (size_t i = hash & pool->slotMask;; i = (i + 1) & pool->slotMask) {
        StrpoolSlot* slot = &pool->slots[i];
        if (!slot->entry || (slot->hash == hash && (slot->entry->string == string ||
                                                    strcmp(slot->entry->string, string) == 0)))
            return slot;
    }
}

// A cleared table of count slots, faulted in at once (one of whole huge pages in huge pages),
// as its first writes land all over it. The pages calloc takes fresh from the system are clear
// already, and it leaves them unwritten.
StrpoolSlot* stpNewSlots(size_t count)
{
    size_t bytes = count * sizeof(StrpoolSlot);
    if (bytes < OS_HUGE_PAGE) {
        void* slots = OScalloc(bytes);
        if (slots)
            OSprefault(slots, bytes);
        return static_cast<StrpoolSlot*>(slots);
    }
    void* slots = OSmallocHugePages(bytes);
    return static_cast<StrpoolSlot*>(slots ? memset(slots, 0, bytes) : nullptr);
}

// Doubles the table once it is half full; false when memory runs out.
bool stpGrowSlots(_Strpool* pool)
{
    size_t count = pool->slots ? (pool->slotMask + 1) * 2 : 64;
    StrpoolSlot* slots = stpNewSlots(count);
    if (!slots)
        return false;
    StrpoolSlot* old = pool->slots;
    size_t oldCount = old ? pool->slotMask + 1 : 0;
    pool->slots = slots;
    pool->slotMask = count - 1;
    for (size_t i = 0; i < oldCount; i++)
        if (old[i].entry)
            *stpSlot(pool, old[i].entry->string, old[i].hash) = old[i];
    OSfree(old);
    return true;
}

// The string's newest entry, by the string's hash.
StrpoolEntry* stpFindHashed(const _Strpool* pool, const char* string, uint64_t hash)
{
    return pool->slots ? stpSlot(pool, string, hash)->entry : nullptr;
}

StrpoolEntry* stpFind(const _Strpool* pool, const char* string)
{
    return stpFindHashed(pool, string, stpHash(string));
}

bool stpMakeBuckets(_Strpool* pool)
{
    OSfree(pool->slots);
    pool->slots = nullptr;
    pool->slotMask = 0;
    pool->used = 0;
    pool->buckets = static_cast<StrpoolEntry**>(
        FALLOCalloc(pool->arena, static_cast<int>(sizeof(StrpoolEntry*)) * pool->size, 1));
    pool->seqBucket = 0;
    pool->seqEntry = nullptr;
    return pool->buckets != nullptr;
}

// Pushes a new entry at the head of the string's bucket; the copy is shared when given, else
// made with the given number of terminating zeros. hash is the string's.
StrpoolEntry* stpNewEntry(_Strpool* pool, const char* string, uint64_t hash, char* shared,
                          void* data, int zeros)
{
    StrpoolEntry* entry =
        static_cast<StrpoolEntry*>(FALLOCalloc(pool->arena, sizeof(StrpoolEntry), 0));
    if (!entry || ((pool->used + 1) * 2 > pool->slotMask + 1 && !stpGrowSlots(pool)))
        return nullptr;
    if (!shared) {
        size_t length = strlen(string);
        if (length > static_cast<size_t>(INT_MAX - 8))
            return nullptr;
        shared = static_cast<char*>(FALLOCalloc(pool->arena, static_cast<int>(length) + zeros, 0));
        if (!shared)
            return nullptr;
        memcpy(shared, string, length + static_cast<size_t>(zeros));
    }
    StrpoolEntry** bucket = stpBucket(pool, string);
    entry->string = shared;
    entry->data = data;
    entry->next = *bucket;
    *bucket = entry;
    StrpoolSlot* slot = stpSlot(pool, string, hash);
    if (!slot->entry)
        pool->used++;
    *slot = {hash, entry};
    return entry;
}

char* stpAdd(_Strpool* pool, const char* string, void* data, int zeros)
{
    if (!stpUsable(pool, string))
        return nullptr;
    uint64_t hash = stpHash(string);
    if (StrpoolEntry* entry = stpFindHashed(pool, string, hash)) {
        entry->data = data;
        return entry->string;
    }
    StrpoolEntry* entry = stpNewEntry(pool, string, hash, nullptr, data, zeros);
    return entry ? entry->string : nullptr;
}

char* stpAddDuplicate(_Strpool* pool, const char* string, void* data, int zeros)
{
    if (!stpUsable(pool, string))
        return nullptr;
    uint64_t hash = stpHash(string);
    StrpoolEntry* existing = stpFindHashed(pool, string, hash);
    StrpoolEntry* entry =
        stpNewEntry(pool, string, hash, existing ? existing->string : nullptr, data, zeros);
    return entry ? entry->string : nullptr;
}

char* stpAddIfNotThere(_Strpool* pool, const char* string, void* data, void** existing, int zeros)
{
    if (existing)
        *existing = nullptr;
    if (!stpUsable(pool, string))
        return nullptr;
    uint64_t hash = stpHash(string);
    StrpoolEntry* entry = stpFindHashed(pool, string, hash);
    if (!entry)
        entry = stpNewEntry(pool, string, hash, nullptr, data, zeros);
    else if (entry->data && existing)
        *existing = entry->data;
    else if (!entry->data)
        entry->data = data;
    return entry ? entry->string : nullptr;
}

} // namespace

_Strpool* STRPOOLnew(int e)
{
    if (e <= 0)
        e = 3;
    else if (e > 8)
        e = 8;
    _Strpool* pool = static_cast<_Strpool*>(OScalloc(sizeof(_Strpool)));
    if (!pool)
        return nullptr;
    pool->size = 1 << e;
    pool->arena = FALLOCnew();
    if (!pool->arena || !stpMakeBuckets(pool)) {
        STRPOOLdestroy(pool);
        return nullptr;
    }
    return pool;
}

char* STRPOOLadd(_Strpool* pool, const char* string, void* data)
{
    return stpAdd(pool, string, data, kPlainZeros);
}

char* STRPOOLaddDuplicate(_Strpool* pool, const char* string, void* data)
{
    return stpAddDuplicate(pool, string, data, kPlainZeros);
}

char* STRPOOLaddIfNotThere(_Strpool* pool, const char* string, void* data, void** existing)
{
    return stpAddIfNotThere(pool, string, data, existing, kPlainZeros);
}

char* STRPOOLaddPair(_Strpool* pool, const char* key, const char* value)
{
    char* pooledValue = STRPOOLaddIfNotThere(pool, value, nullptr, nullptr);
    if (!pooledValue)
        return nullptr;
    return STRPOOLadd(pool, key, pooledValue);
}

void* STRPOOLfind(_Strpool* pool, const char* string)
{
    if (!stpUsable(pool, string))
        return nullptr;
    StrpoolEntry* entry = stpFind(pool, string);
    return entry ? entry->data : nullptr;
}

void STRPOOLprefetch(_Strpool* pool, const char* string)
{
    if (stpUsable(pool, string) && pool->slots)
        __builtin_prefetch(&pool->slots[stpHash(string) & pool->slotMask]);
}

char* STRPOOLdelete(_Strpool* pool, const char* string)
{
    if (!stpUsable(pool, string))
        return nullptr;
    StrpoolEntry* entry = stpFind(pool, string);
    if (!entry || !entry->data)
        return nullptr;
    entry->data = nullptr;
    return entry->string;
}

void STRPOOLdeleteGivenData(_Strpool* pool, void* data)
{
    if (!pool || !pool->buckets)
        return;
    for (int32_t b = 0; b < pool->size; b++) {
        for (StrpoolEntry* entry = pool->buckets[b]; entry; entry = entry->next) {
            if (entry->data == data) {
                entry->data = nullptr;
                break;
            }
        }
    }
}

void STRPOOLstartSeq(_Strpool* pool)
{
    if (!pool || !pool->buckets)
        return;
    pool->seqBucket = 0;
    pool->seqEntry = pool->buckets[0];
    while (!pool->seqEntry && pool->seqBucket < pool->size - 1)
        pool->seqEntry = pool->buckets[++pool->seqBucket];
}

int STRPOOLnextSeq(_Strpool* pool, char** string, void** data)
{
    if (!pool || !pool->seqEntry)
        return 0;
    if (string)
        *string = pool->seqEntry->string;
    if (data)
        *data = pool->seqEntry->data;
    pool->seqEntry = pool->seqEntry->next;
    while (!pool->seqEntry && pool->seqBucket < pool->size - 1)
        pool->seqEntry = pool->buckets[++pool->seqBucket];
    return 1;
}

void STRPOOLreset(_Strpool* pool)
{
    if (!pool)
        return;
    FALLOCclear(pool->arena);
    stpMakeBuckets(pool);
}

void STRPOOLdestroy(_Strpool* pool)
{
    if (!pool)
        return;
    FALLOCdestroy(pool->arena);
    OSfree(pool->slots);
    OSfree(pool);
}

char* STRPOOLwadd(_Strpool* pool, const char* string, void* data)
{
    return stpAdd(pool, string, data, kWideZeros);
}

char* STRPOOLwaddDuplicate(_Strpool* pool, const char* string, void* data)
{
    return stpAddDuplicate(pool, string, data, kWideZeros);
}

char* STRPOOLwaddIfNotThere(_Strpool* pool, const char* string, void* data, void** existing)
{
    return stpAddIfNotThere(pool, string, data, existing, kWideZeros);
}

void* STRPOOLwfind(_Strpool* pool, const char* string)
{
    return STRPOOLfind(pool, string);
}

char* STRPOOLwdelete(_Strpool* pool, const char* string)
{
    return STRPOOLdelete(pool, string);
}

int STRPOOLwnextSeq(_Strpool* pool, char** string, void** data)
{
    return STRPOOLnextSeq(pool, string, data);
}
