/*
 * Pairs a lower-case copy of a term's name with a pointer to the term, which it does not own.
 */
#include "vordix/models/ConceptDictEntry.h"

#include "vordix/models/IndexConcept.h"

ConceptDictEntry::ConceptDictEntry() : _concept(nullptr)
{
}

ConceptDictEntry::ConceptDictEntry(IndexConcept* concept)
    : _conceptName(concept->concept()), _concept(concept)
{
    _conceptName.lower();
}

ConceptDictEntry::ConceptDictEntry(const ConceptDictEntry& other)
    : _conceptName(other._conceptName), _concept(other._concept)
{
}

int ConceptDictEntry::compare(const ConceptDictEntry* other) const
{
    int order = ::compare(_conceptName, other->_conceptName);
    // Reduces the result to its sign, so -7 becomes -1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
