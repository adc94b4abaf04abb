#ifndef JMSTRARRAY_H
#define JMSTRARRAY_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

// Strings held by value: the array owns them; elements compare in strcmp order.
class JmStrArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(JmStrArray, JmStr, "JmStrArray")
    JM_VALUE_ELEMENT_HOOKS(JmStr)
    int compareElements(const void* a, const void* b) const override;
};

#pragma GCC visibility pop
#endif
