// Hash table with sorted word-key chains, newest-first multi-valued keys, n-byte keys held in
// an arena, and one walk cursor shared by whole-table and one-key walks.
#include "engine/base/hsh.h"

#include "engine/base/fal.h"
#include "engine/base/os.h"

#include <stdint.h>
#include <string.h>

// Each bucket heads a singly linked chain. Word-key calls reach it through hashWordLink, which
// yields the address of a link rather than an entry, so one result serves to read, to insert in
// front of or to unlink. Byte-key calls use hashBytesLink and append at the chain's end, because
// their key words are arena addresses that carry no useful order. Deleting one entry goes through
// hashRemove, which first moves the walk cursor off it; emptying the whole table bypasses that, so
// HASHreset clears the cursor itself.
struct _HashEntry {
    long key; // the key, or a pointer to the key's bytes in keyArena
    void* data;
    _HashEntry* next;
};

struct _Hash {
    _HashEntry** buckets;
    int32_t size; // a power of two
    uint32_t mask; // (size - 1) << 3
    _Falloc* keyArena; // bytes of n-byte keys
    // The entry the next call will give, not the one last given; null ends either kind of walk.
    _HashEntry* seqEntry;
    int32_t seqBucket; // -1 during a one-key walk
};

namespace {

// The largest bucket count whose mask still fits in 32 bits.
const int kMaxBuckets = 1 << 29;

// The low three bits of the key take no part, so pointers aligned to 8 bytes still spread over
// neighbouring buckets. With 8 buckets the mask is 56: key 80 gives (80 & 56) >> 3 = 2, and so do
// keys 81 to 87.
int32_t hashWordBucket(const _Hash* table, long key)
{
    return static_cast<int32_t>((static_cast<uint64_t>(key) & table->mask) >> 3);
}

// Bucket of an n-byte key: each byte as a signed value, shifted by a fixed cycle of amounts,
// summed with 32-bit wrap.
int32_t Hashn(const _Hash* table, int len, const void* key)
{
    static const int list[12] = {0, 4, 8, 12, 11, 5, 1, 9, 4, 10, 7, 1};
    if (len < 1)
        return 0;
    const signed char* bytes = static_cast<const signed char*>(key);
    uint32_t sum = 0;
    // With 8 buckets, the key "AB" sums to 65 + (66 << 4) = 1121, and (1121 & 56) >> 3 puts it in
    // bucket 4. The cast to unsigned comes before the shift so that negative bytes wrap instead of
    // being shifted as signed values.
    for (int i = 0; i < len; i++)
        sum += static_cast<uint32_t>(static_cast<int32_t>(bytes[i])) << list[i % 12];
    return static_cast<int32_t>((sum & table->mask) >> 3);
}

_HashEntry* hashNewEntry(long key, void* data, _HashEntry* next)
{
    _HashEntry* entry = static_cast<_HashEntry*>(OSmalloc(sizeof(_HashEntry)));
    if (entry) {
        entry->key = key;
        entry->data = data;
        entry->next = next;
    }
    return entry;
}

// The link that points at the first entry whose key is not less than the given one (the end
// link of the chain when there is none).
_HashEntry** hashWordLink(_Hash* table, long key)
{
    _HashEntry** link = &table->buckets[hashWordBucket(table, key)];
    // The strict comparison stops in front of the first equal key. HASHaddMult therefore inserts
    // ahead of its equals, and HASHfind sees the newest of them.
    while (*link && (*link)->key < key)
        link = &(*link)->next;
    return link;
}

void hashAdvanceTableWalk(_Hash* table)
{
    table->seqEntry = table->seqEntry->next;
    // Runs on over empty buckets. After the last one seqEntry stays null, which ends the walk. The
    // caller must have checked that seqEntry was not null on entry.
    while (!table->seqEntry && table->seqBucket + 1 < table->size) {
        table->seqBucket++;
        table->seqEntry = table->buckets[table->seqBucket];
    }
}

void hashAdvanceKeyWalk(_Hash* table)
{
    // Equal keys lie next to each other in a sorted chain, so looking one entry ahead is enough to
    // know whether the walk goes on.
    _HashEntry* next = table->seqEntry->next;
    table->seqEntry = next && next->key == table->seqEntry->key ? next : nullptr;
}

// Unlinks and frees the entry behind the link; a walk that stood on it moves on first, the way
// its own next step would.
void hashRemove(_Hash* table, _HashEntry** link)
{
    _HashEntry* entry = *link;
    if (entry == table->seqEntry) {
        // The sign of seqBucket tells which kind of walk is under way. The step has to be made
        // here, while the entry's next link can still be read.
        if (table->seqBucket < 0)
            hashAdvanceKeyWalk(table);
        else
            hashAdvanceTableWalk(table);
    }
    *link = entry->next;
    OSfree(entry);
}

// Leaves the key bytes in the arena and the cursor as it was; the callers deal with both.
void hashFreeEntries(_Hash* table)
{
    for (int32_t b = 0; b < table->size; b++) {
        _HashEntry* entry = table->buckets[b];
        while (entry) {
            _HashEntry* next = entry->next;
            OSfree(entry);
            entry = next;
        }
        table->buckets[b] = nullptr;
    }
}

// The link to the n-byte key's entry, or null when absent.
_HashEntry** hashBytesLink(_Hash* table, int len, const void* key)
{
    _HashEntry** link = &table->buckets[Hashn(table, len, key)];
    for (; *link; link = &(*link)->next) {
        // An empty key hashes to bucket 0 and matches whatever entry comes first there, which is
        // right only because a table holds keys of one length. That rule matters for memcmp too:
        // no length is stored, so it reads len bytes of the stored key.
        if (len == 0 ||
            memcmp(reinterpret_cast<const void*>((*link)->key), key, static_cast<size_t>(len)) == 0)
            return link;
    }
    return nullptr;
}

bool hashBytesUsable(const _Hash* table, int len, const void* key)
{
    return table && key && len >= 0;
}

} // namespace

_Hash* HASHnew(int n)
{
    if (n < 1 || n > kMaxBuckets)
        return nullptr;
    int32_t size = 1;
    // Doubles once for each significant bit of n - 1: n = 5 leaves 4, 2, 1 and gives 8, n = 8 also
    // gives 8, and n = 1 gives 1.
    for (unsigned rest = static_cast<unsigned>(n - 1); rest; rest >>= 1)
        size <<= 1;
    _Hash* table = static_cast<_Hash*>(OScalloc(sizeof(_Hash)));
    if (!table)
        return nullptr;
    table->size = size;
    table->mask = static_cast<uint32_t>(size - 1) << 3;
    table->buckets = static_cast<_HashEntry**>(OScalloc(sizeof(_HashEntry*) * size));
    table->keyArena = FALLOCnew();
    // Either allocation may have failed alone; FALLOCdestroy accepts a null arena, so one path
    // serves both cases.
    if (!table->buckets || !table->keyArena) {
        OSfree(table->buckets);
        FALLOCdestroy(table->keyArena);
        OSfree(table);
        return nullptr;
    }
    return table;
}

int HASHadd(_Hash* table, long key, void* data)
{
    if (!table)
        return -1;
    _HashEntry** link = hashWordLink(table, key);
    if (*link && (*link)->key == key) {
        (*link)->data = data;
        return 1;
    }
    // The link leads to the first larger key or to null, so putting the new entry in front of it
    // keeps the chain ascending. If no entry can be made, the chain is unchanged.
    _HashEntry* entry = hashNewEntry(key, data, *link);
    if (!entry)
        return -1;
    *link = entry;
    return 0;
}

void* HASHfind(_Hash* table, long key)
{
    if (!table)
        return nullptr;
    _HashEntry* entry = *hashWordLink(table, key);
    return entry && entry->key == key ? entry->data : nullptr;
}

int HASHdelete(_Hash* table, long key, void*)
{
    if (!table)
        return 0;
    _HashEntry** link = hashWordLink(table, key);
    if (!*link || (*link)->key != key)
        return 0;
    hashRemove(table, link);
    return 1;
}

int HASHaddMult(_Hash* table, long key, void* data)
{
    if (!table)
        return -1;
    _HashEntry** link = hashWordLink(table, key);
    _HashEntry* entry = hashNewEntry(key, data, *link);
    if (!entry)
        return -1;
    *link = entry;
    return 0;
}

int HASHdeleteMult(_Hash* table, long key, void* data)
{
    if (!table)
        return 0;
    // Starts at the newest entry of the key and stops at the first different key, so of several
    // equal pairs the newest goes.
    for (_HashEntry** link = hashWordLink(table, key); *link && (*link)->key == key;
         link = &(*link)->next) {
        if ((*link)->data == data) {
            hashRemove(table, link);
            return 1;
        }
    }
    return 0;
}

void HASHstartSeqBucket(_Hash* table, int bucket)
{
    if (!table)
        return;
    table->seqBucket = bucket;
    table->seqEntry = nullptr;
    // A negative bucket leaves a walk that is already over.
    if (bucket < 0)
        return;
    // When no bucket from here on holds an entry, or bucket is not below size, seqEntry stays null
    // and the first step returns 0.
    for (; table->seqBucket < table->size; table->seqBucket++) {
        if (table->buckets[table->seqBucket]) {
            table->seqEntry = table->buckets[table->seqBucket];
            return;
        }
    }
}

void HASHstartSeq(_Hash* table)
{
    HASHstartSeqBucket(table, 0);
}

int HASHnextSeq(_Hash* table, long* key, void** data)
{
    if (!table || !table->seqEntry)
        return 0;
    if (key)
        *key = table->seqEntry->key;
    if (data)
        *data = table->seqEntry->data;
    // The cursor moves on before the caller sees the entry, so the caller may delete the entry it
    // was just given without disturbing the walk.
    hashAdvanceTableWalk(table);
    return 1;
}

void HASHstartMultSeq(_Hash* table, long key)
{
    if (!table)
        return;
    // Marks the cursor as a one-key walk for hashRemove, and overwrites any whole-table walk in
    // progress.
    table->seqBucket = -1;
    _HashEntry* entry = *hashWordLink(table, key);
    table->seqEntry = entry && entry->key == key ? entry : nullptr;
}

int HASHnextMultSeq(_Hash* table, long* key, void** data)
{
    if (!table || !table->seqEntry)
        return 0;
    if (key)
        *key = table->seqEntry->key;
    if (data)
        *data = table->seqEntry->data;
    hashAdvanceKeyWalk(table);
    return 1;
}

// The two values belong together, since the bucket also tells the kind of walk. They are plain
// copies that later removals do not update, so the saved entry must still be in the table when
// HASHrestoreSeq puts it back.
void HASHsaveSeq(_Hash* table, _HashEntry** entry, int* bucket)
{
    if (!table)
        return;
    if (entry)
        *entry = table->seqEntry;
    if (bucket)
        *bucket = table->seqBucket;
}

void HASHrestoreSeq(_Hash* table, _HashEntry* entry, int bucket)
{
    if (!table)
        return;
    table->seqEntry = entry;
    table->seqBucket = bucket;
}

int HASHaddn(_Hash* table, int len, const void* key, void* data)
{
    if (!hashBytesUsable(table, len, key))
        return -1;
    if (_HashEntry** link = hashBytesLink(table, len, key)) {
        (*link)->data = data;
        return 1;
    }
    // At least one byte, so that an empty key still gets a distinct place in the arena.
    void* bytes = FALLOCalloc(table->keyArena, len > 0 ? len : 1, 0);
    if (!bytes)
        return -1;
    memcpy(bytes, key, static_cast<size_t>(len));
    _HashEntry* entry = hashNewEntry(reinterpret_cast<long>(bytes), data, nullptr);
    if (!entry)
        return -1;
    // Hashes again to find the chain, then walks to its end, so byte keys of one bucket are walked
    // in the order they were added.
    _HashEntry** end = &table->buckets[Hashn(table, len, key)];
    while (*end)
        end = &(*end)->next;
    *end = entry;
    return 0;
}

void* HASHfindn(_Hash* table, int len, const void* key)
{
    if (!hashBytesUsable(table, len, key))
        return nullptr;
    _HashEntry** link = hashBytesLink(table, len, key);
    return link ? (*link)->data : nullptr;
}

int HASHdeleten(_Hash* table, int len, const void* key)
{
    if (!hashBytesUsable(table, len, key))
        return 0;
    _HashEntry** link = hashBytesLink(table, len, key);
    if (!link)
        return 0;
    // The key's bytes stay in the arena until HASHreset or HASHdestroy, as the arena does not
    // release single pieces.
    hashRemove(table, link);
    return 1;
}

void HASHreset(_Hash* table)
{
    if (!table)
        return;
    hashFreeEntries(table);
    // The arena keeps its standard blocks and hands the same memory out again, so key pointers
    // obtained from earlier walks must not be used after this.
    FALLOCclear(table->keyArena);
    // The cursor would point at a freed entry.
    table->seqEntry = nullptr;
}

void HASHdestroy(_Hash* table)
{
    if (!table)
        return;
    // Must come before the bucket array is freed, since the chains are reached through it.
    hashFreeEntries(table);
    OSfree(table->buckets);
    FALLOCdestroy(table->keyArena);
    OSfree(table);
}

void HASHdump(_Hash* table)
{
    if (!table)
        return;
    OSprintfnl("hash table, size %d:", table->size);
    for (int32_t b = 0; b < table->size; b++) {
        OSprintf("%d:\t", b);
        if (!table->buckets[b])
            OSprintf("NULL");
        for (_HashEntry* entry = table->buckets[b]; entry; entry = entry->next)
            OSprintf("(%ld, 0x%lx) ", entry->key, reinterpret_cast<unsigned long>(entry->data));
        OSprintfnl("%s", "");
    }
    OSprintfnl("now, using seq:");
    // Lists the entries again through the public walk, which should give them in the same order as
    // above. This takes over the table's cursor, so a walk in progress is lost.
    HASHstartSeq(table);
    long key;
    void* data;
    while (HASHnextSeq(table, &key, &data))
        OSprintfnl("(%ld, %#lx)", key, reinterpret_cast<unsigned long>(data));
}
