// The flags of one source's sub-types in the search tab: an int array that can be an element
// of a typed array of arrays.
#ifndef VORDIX_JM_INT_COMP_ARRAY_H
#define VORDIX_JM_INT_COMP_ARRAY_H

#include "jmds/JmIntArray.h"

class JmIntCompArray : public JmIntArray {
public:
    JmIntCompArray() = default;
    JmIntCompArray(const JmIntCompArray&) = default;
    JmIntCompArray& operator=(const JmIntCompArray&) = default;

    // Every two flag lists compare equal: they are found by position, never by content.
    int compare(const JmIntCompArray*) const { return 0; }
};

#endif
