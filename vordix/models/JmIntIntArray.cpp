/*
 * Delegates to the elements' own compare, which returns 0 for any pair.
 */
#include "vordix/models/JmIntIntArray.h"

int JmIntIntArray::compareElements(const void* a, const void* b) const
{
    return static_cast<const JmIntCompArray*>(a)->compare(static_cast<const JmIntCompArray*>(b));
}
