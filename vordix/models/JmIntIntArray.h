// Per source of the search tab, the flags of its sub-types. The array holds its inner arrays
// by value, so copying it copies every flag.
#ifndef VORDIX_JM_INT_INT_ARRAY_H
#define VORDIX_JM_INT_INT_ARRAY_H

#include "vordix/models/JmIntCompArray.h"
#include "jmds/JmTypedArray.h"

class JmIntIntArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(JmIntIntArray, JmIntCompArray, "SearchView")
    JM_VALUE_ELEMENT_HOOKS(JmIntCompArray)
    int compareElements(const void* a, const void* b) const override;
};

#endif
