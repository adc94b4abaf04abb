#ifndef KEYWORDHIT_H
#define KEYWORDHIT_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

// One document a keyword search found: its identifier as the index writes it and the number
// of occurrences, summed over the words of a query.
class KeywordHit {
public:
    KeywordHit() : numHits(0) { }
    // Byte-wise order of the documents: -1, 0 or 1.
    int compare(const KeywordHit& other) const;

    JmStr document;
    int numHits;
};

class KeywordHitArray : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(KeywordHitArray, KeywordHit, "KeywordHit")
    JM_VALUE_ELEMENT_HOOKS(KeywordHit)
    int compareElements(const void* a, const void* b) const override;
};

#pragma GCC visibility pop
#endif
