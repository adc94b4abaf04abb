// The stop list of a store: the keys of its records without data, bucket by bucket, each
// bucket breadth-first from its root. Keys of any length and buckets of any size are written.
#include <deque>
#include "engine/base/bio.h"
#include "engine/base/os.h"
#include "engine/index/ibs_private.h"

namespace {
bool writeKey(_Ibase* store, uint32_t offset, uint32_t length, FILE* file)
{
    char* key = (char*)OSmalloc(length + 1);
    bool ok = key && BIOmemRead(store->file, key, (int)length, (long)offset + IBASE_RECORD_HEAD) ==
                         (int)length;
    ok = ok && fwrite(key, 1, length, file) == length && fputc('\n', file) != EOF;
    OSfree(key);
    return ok;
}
} // namespace

int IBASEreproduceStopList(_Ibase* store, FILE* file)
{
    if (!store || !file)
        return 0;
    uint64_t budget = store->fileSize / IBASE_RECORD_HEAD + 1;
    for (uint32_t b = 0; b < store->bucketCount; b++) {
        std::deque<uint32_t> pending;
        if (store->buckets[b])
            pending.push_back(store->buckets[b]);
        while (!pending.empty()) {
            uint32_t offset = pending.front();
            pending.pop_front();
            _IbaseHead head;
            if (budget-- == 0) {
                _IBASEdamaged(store, offset, "the records link back in a loop");
                return 0;
            }
            if (_IBASEreadHead(store, offset, &head) != 0)
                return 0;
            if (head.dataLength == 0 && !writeKey(store, offset, head.keyLength, file))
                return 0;
            if (head.lower)
                pending.push_back(head.lower);
            if (head.higher)
                pending.push_back(head.higher);
        }
    }
    return 1;
}
