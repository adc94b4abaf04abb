// One key of the index's type-ahead dictionary: a top-level term's name in lower case.
#ifndef VORDIX_CONCEPT_DICT_ENTRY_H
#define VORDIX_CONCEPT_DICT_ENTRY_H

#include "jmds/JmStr.h"

class IndexConcept;

class ConceptDictEntry {
public:
    ConceptDictEntry();
    explicit ConceptDictEntry(IndexConcept* concept);
    ConceptDictEntry(const ConceptDictEntry& other);
    ConceptDictEntry& operator=(const ConceptDictEntry&) = delete;

    const JmStr& conceptName() const { return _conceptName; }
    IndexConcept* concept() const { return _concept; }

    // -1, 0 or 1 as this entry's name sorts before, equal to or after the other's.
    int compare(const ConceptDictEntry* other) const;

private:
    JmStr _conceptName;
    IndexConcept* _concept;
};

#endif
