// A movie's track set: unordered, at most MV_MAX_TRACKS identifiers.

#include "movie/mv_core.h"

#include <new>

int __mvIS_Create(MVidSet* out)
{
    *out = new (std::nothrow) _MVidSet {};
    if (!*out) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    return 0;
}

int __mvIS_Add(MVidSet set, MVid id)
{
    // The set has no room beyond its slots; files may claim more tracks than that.
    if (set->count >= MV_MAX_TRACKS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    set->ids[set->count++] = id;
    return 0;
}

int __mvIS_Remove(MVidSet set, MVid id)
{
    for (int i = 0; i < set->count; i++)
        if (set->ids[i] == id) {
            set->ids[i] = set->ids[--set->count];
            return 0;
        }
    __mvSetErrno(MV_ERR_BAD_ID);
    return -1;
}

MVid __mvIS_Elem(MVidSet set, int index)
{
    return index >= 0 && index < set->count ? set->ids[index] : -1;
}

int __mvIS_Size(MVidSet set)
{
    return set->count;
}

void __mvIS_Destroy(MVidSet set)
{
    delete set;
}
