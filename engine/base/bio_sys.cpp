// The block cache's process-wide state: the error codes, the global pool and the count of open
// handles that keeps it alive.
#include "engine/base/bio_private.h"

#include <errno.h>

int32_t _BIO__ERRNO = 0;
int32_t _BIO__SYS_ERRNO = 0;

namespace {

_BioPool* global_pool = nullptr;
int32_t init_count = 0;

} // namespace

void _BIOsetError(int code)
{
    _BIO__ERRNO = code;
}

void _BIOsetSysError(int code)
{
    _BIO__ERRNO = code;
    _BIO__SYS_ERRNO = errno;
}

int BIOgetError(_Bio*)
{
    return _BIO__ERRNO;
}

void BIOclearError(_Bio*)
{
    _BIO__ERRNO = 0;
    _BIO__SYS_ERRNO = 0;
}

_BioPool* _BIOglobalPool(void)
{
    return global_pool;
}

int _BIOsysInit(void)
{
    if (!global_pool) {
        global_pool = BIOnewPool(4096, 4);
        if (!global_pool)
            return -1;
    }
    if (init_count <= 0)
        _BIOinitMaxFds();
    init_count++;
    return 0;
}

void _BIOsysClean(void)
{
    if (--init_count > 0)
        return;
    init_count = 0;
    BIOdestroyPool(global_pool);
    global_pool = nullptr;
}

int BIOresizePool(_BioPool* pool, int blockSize, int blockCount)
{
    if (pool)
        return _BIOinitPool(pool, blockSize, blockCount) ? 0 : -1;
    // Made here, the global pool lives on until the last handle goes.
    _BioPool* reshaped = _BIOinitPool(global_pool, blockSize, blockCount);
    if (reshaped)
        global_pool = reshaped;
    return reshaped ? 0 : -1;
}
