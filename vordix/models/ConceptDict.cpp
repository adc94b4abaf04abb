/*
 * Lets the array compare its elements as ConceptDictEntry objects, by name.
 */
#include "vordix/models/ConceptDict.h"

int ConceptDict::compareElements(const void* a, const void* b) const
{
    return static_cast<const ConceptDictEntry*>(a)->compare(
        static_cast<const ConceptDictEntry*>(b));
}
