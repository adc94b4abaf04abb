/*
 * Freezes the first answer of a check together with its reason, so later changes in the system go
 * unnoticed.
 */
#include "locations/sources/AvailCache.h"

bool AvailCache::available(JmStr& reason, const std::function<bool(JmStr&)>& check)
{
    if (_availCached) {
        reason = _cacheAvailReason;
        return _cacheAvail;
    }
    _availCached = true;
    JmStr why;
    _cacheAvail = check(why);
    _cacheAvailReason = _cacheAvail ? JmStr() : why;
    if (!_cacheAvail)
        reason = _cacheAvailReason;
    return _cacheAvail;
}
