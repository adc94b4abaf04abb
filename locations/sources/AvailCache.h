#ifndef AVAILCACHE_H
#define AVAILCACHE_H

#include "jmds/JmStr.h"

#include <functional>
#pragma GCC visibility push(default)

// A location's availability, worked out at most once per object: the first call runs the
// check, later calls answer from the cache.
class AvailCache {
public:
    AvailCache() : _availCached(false), _cacheAvail(false) { }

    // check answers and fills its reason when it answers false. The reason reaches the caller
    // only when the answer is false on the first call, and always from the cache.
    bool available(JmStr& reason, const std::function<bool(JmStr&)>& check);

private:
    bool _availCached;
    bool _cacheAvail;
    JmStr _cacheAvailReason;
};

#pragma GCC visibility pop
#endif
