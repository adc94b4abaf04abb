// The number of items an annotation store holds, by its full walk.
#ifndef FUZZ_ANNOT_COUNT_H
#define FUZZ_ANNOT_COUNT_H

#include "engine/annot/ann.h"

namespace fuzz {

inline int annotCount(_Annot* store)
{
    int n = 0;
    ANNOTstartFullSeq(store);
    while (ANNOTnextFullSeq(store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr))
        n++;
    return n;
}

} // namespace fuzz

#endif
