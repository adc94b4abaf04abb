/*
 * Compares two untyped elements as JmStr objects, through the shared compare.
 */
#include "jmds/JmStrArray.h"

int JmStrArray::compareElements(const void* a, const void* b) const
{
    return compare(*static_cast<const JmStr*>(a), *static_cast<const JmStr*>(b));
}
