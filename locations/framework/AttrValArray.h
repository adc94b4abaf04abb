#ifndef ATTRVALARRAY_H
#define ATTRVALARRAY_H

#include "locations/framework/AttrVal.h"
#pragma GCC visibility push(default)

// An ordered attribute list with a one-line text form: pairs joined by a separator chosen by
// the caller ('|' in location texts and configuration strings, newline in the settings file).
// Each pair is escaped for the separator when written (AttrVal::quotify), so every name and
// value reads back as written.
class AttrValArray : public AttrValArrayBasic {
public:
    AttrValArray() = default;
    AttrValArray(const AttrValArray& other) = default;
    AttrValArray& operator=(const AttrValArray& other) = default;
    ~AttrValArray() override = default;

    JmStr rep(char separator) const;
    void initFromRep(const JmStr& text, char separator);
    // The value of the first pair with exactly this attribute name; empty when none.
    JmStr getValue(const JmStr& attribute) const;
};

#pragma GCC visibility pop
#endif
