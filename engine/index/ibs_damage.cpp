// Damage found in a store's file: every link, length and area comes from the file, and one that
// points outside it, or a chain of links that comes back on itself, is reported where it is met,
// with the file and the byte.
#include "engine/base/err.h"
#include "engine/index/ibs_private.h"

void _IBASEdamaged(const _Ibase* store, uint32_t offset, const char* what)
{
    _IBASE__ERRNO = IBASE_ERR_DAMAGED;
    ERRraise(nullptr, IBS_ERR_DAMAGED, store && store->path ? store->path : "", (long)offset, what);
}

bool _IBASEareaInFile(const _Ibase* store, const _IbaseHead& head, uint32_t recordOffset)
{
    if ((uint64_t)head.dataOffset + head.dataLength <= store->fileSize)
        return true;
    _IBASEdamaged(store, recordOffset, "the record's data runs past the end of the file");
    return false;
}
