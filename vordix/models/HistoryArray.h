// Query-history events held by value; sorting orders them by their joined words.
#ifndef VORDIX_HISTORY_ARRAY_H
#define VORDIX_HISTORY_ARRAY_H

#include "vordix/models/HistoryEvent.h"
#include "jmds/JmTypedArray.h"

// The bounds check reports the history model, whose list this is.
class HistoryArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(HistoryArray, HistoryEvent, "HistoryModel")
    JM_VALUE_ELEMENT_HOOKS(HistoryEvent)
    int compareElements(const void* a, const void* b) const override;
};

#endif
