// The index's type-ahead dictionary: the top-level terms in file order, held by value.
#ifndef VORDIX_CONCEPT_DICT_H
#define VORDIX_CONCEPT_DICT_H

#include "vordix/models/ConceptDictEntry.h"
#include "jmds/JmTypedArray.h"

class ConceptDict : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(ConceptDict, ConceptDictEntry, "ConceptDict")
    JM_VALUE_ELEMENT_HOOKS(ConceptDictEntry)
    int compareElements(const void* a, const void* b) const override;
};

#endif
