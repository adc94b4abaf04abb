// Bucket numbers. Every writer and reader of a store must agree on them bit for bit, so the
// byte is taken as int8_t (plain char is unsigned on some machines) and the Tolvane table is
// indexed with the unsigned byte (a signed index would reach outside the table).
#include <math.h>
#include <string.h>
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
const uint32_t FOLD_MULTIPLIER = 31415821u;

uint32_t foldedHash(const char* key, int keyLength, int limit)
{
    uint32_t w = 0;
    int n = limit > 0 && keyLength > limit ? limit : keyLength;
    for (int i = 0; i < n; i++) {
        uint32_t extended = (uint32_t)(int32_t)(int8_t)key[i];
        w ^= extended << (8 * (i % 4));
    }
    return w;
}
} // namespace

uint32_t _IBASEfoldKeyIntoTable(uint32_t w, uint32_t bucketCount)
{
    uint32_t h = w & 0xFF000000u;
    uint32_t x = w * FOLD_MULTIPLIER + 1;
    h += (x & 0xFF000000u) >> 8;
    x = x * FOLD_MULTIPLIER + 1;
    h += (x & 0xFF000000u) >> 16;
    x = x * FOLD_MULTIPLIER + 1;
    h += (x & 0xFF000000u) >> 24;
    return h % bucketCount;
}

void _IBASEinitTolvaneHashing(_Ibase* store)
{
    if (store->tolvaneTable)
        return;
    store->tolvaneTable = (uint32_t*)OSmalloc(256 * sizeof(uint32_t));
    if (!store->tolvaneTable)
        return;
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t entry = 0;
        for (int k = 0; k < 8; k++)
            if (i & (1u << k))
                entry += 37u << (4 * (7 - k));
        store->tolvaneTable[i] = entry;
    }
}

uint32_t _IBASEtolvaneHash(_Ibase* store, const char* key, int keyLength)
{
    _IBASEinitTolvaneHashing(store);
    if (!store->tolvaneTable)
        return 0;
    uint32_t h = 0;
    for (int i = 0; i < keyLength && key[i] != '\0'; i++)
        h = ((h << 1) | (h >> 31)) + store->tolvaneTable[(unsigned char)key[i]];
    return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

uint32_t _IBASEgetHashKey(_Ibase* store, const char* key, int keyLength, uint32_t bucketCount,
                          uint32_t hashKind)
{
    if (bucketCount == 0)
        return 0;
    if (hashKind == IBASE_HASH_TOLVANE) {
        double h = _IBASEtolvaneHash(store, key, keyLength);
        uint32_t bucket = (uint32_t)(h / 4294967295.0 * bucketCount);
        return bucket < bucketCount ? bucket : bucketCount - 1;
    }
    int limit = hashKind == IBASE_HASH_FOLDED16 ? 16 : 0;
    return _IBASEfoldKeyIntoTable(foldedHash(key, keyLength, limit), bucketCount);
}
