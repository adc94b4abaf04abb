// State shared by every open book: the block pools and the result buffers.
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/etpriv.h"

EtShared etShared;

enum { ET_BUFFER_START = 512, ET_TRAV_SIZE = 513 };

static int buildBuffer(EtBuffer* buffer)
{
    if (buffer->text)
        return 1;
    buffer->text = (char*)OSmalloc(ET_BUFFER_START + 1);
    buffer->capacity = buffer->text ? ET_BUFFER_START : 0;
    if (buffer->text)
        buffer->text[0] = 0;
    return buffer->text != nullptr;
}

static void freeBuffer(EtBuffer* buffer)
{
    OSfree(buffer->text);
    buffer->text = nullptr;
    buffer->capacity = 0;
}

// A buffer too small for n bytes is replaced by one of n + 1; a failed allocation leaves
// capacity 0 so that the next call starts afresh.
char* etGrow(EtBuffer* buffer, int n)
{
    if (n < 0)
        return nullptr;
    if (buffer->text && buffer->capacity >= n)
        return buffer->text;
    OSfree(buffer->text);
    buffer->text = (char*)OSmalloc((size_t)n + 1);
    buffer->capacity = buffer->text ? n : 0;
    return buffer->text;
}

// Counts one more open book and makes what is missing; 0 (nothing counted) on failure.
int etBuildShared(void)
{
    EtShared& s = etShared;
    if (!s.edirPool)
        s.edirPool = BIOnewPool(6144, 12);
    if (!s.dataPool)
        s.dataPool = BIOnewPool(4096, 12);
    if (!s.tocPool)
        s.tocPool = BIOnewPool(11520, 8);
    if (!s.trav)
        s.trav = (char*)OSmalloc(ET_TRAV_SIZE);
    int ok = s.edirPool && s.dataPool && s.tocPool && s.trav && buildBuffer(&s.attrs) &&
             buildBuffer(&s.type) && buildBuffer(&s.raw) && buildBuffer(&s.decoded);
    if (!ok) {
        // Memory, not a book fault: reported below the level that ends the process.
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "block pool");
        if (s.openCount == 0)
            etFreeShared();
        return 0;
    }
    s.openCount++;
    return 1;
}

void etFreeShared(void)
{
    EtShared& s = etShared;
    BIOdestroyPool(s.edirPool);
    BIOdestroyPool(s.dataPool);
    BIOdestroyPool(s.tocPool);
    s.edirPool = s.dataPool = s.tocPool = nullptr;
    freeBuffer(&s.attrs);
    freeBuffer(&s.type);
    freeBuffer(&s.raw);
    freeBuffer(&s.decoded);
    OSfree(s.trav);
    s.trav = nullptr;
}
