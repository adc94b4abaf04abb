/*
 * Compares two array elements through HistoryEvent::compare.
 */
#include "vordix/models/HistoryArray.h"

int HistoryArray::compareElements(const void* a, const void* b) const
{
    return static_cast<const HistoryEvent*>(a)->compare(static_cast<const HistoryEvent*>(b));
}
