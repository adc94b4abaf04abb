// The index of the navigation library, read from the index structure file: every term in
// file order, linked to its parent term, and a dictionary of the top-level terms for
// type-ahead lookup. Read-only once loaded; it owns its terms.
#ifndef VORDIX_INDEX_MODEL_H
#define VORDIX_INDEX_MODEL_H

#include "vordix/models/ConceptDict.h"
#include "vordix/models/IndexConcept.h"
#include "vordix/models/IndexConceptArray.h"
#include "jmds/JmStr.h"

class IndexModel {
public:
    IndexModel();
    ~IndexModel();
    IndexModel(const IndexModel&) = delete;
    IndexModel& operator=(const IndexModel&) = delete;

    // Fills the model from the kept lines of the file, each ending with a newline.
    void initFrom(const JmStr& text);

    int numConcepts() const { return static_cast<int>(_concepts.length()); }
    IndexConcept* concepts(int i) const { return _concepts[static_cast<unsigned int>(i)]; }
    int numDictEntries() const { return static_cast<int>(_dict.length()); }
    const ConceptDictEntry& dictEntry(int i) const { return _dict[static_cast<unsigned int>(i)]; }

    // The first term in file order with that id, or null.
    IndexConcept* findConceptByID(const JmStr& id) const;
    // The top-level term that best matches the typed text; null only when there is none.
    // The dictionary is taken to be in ascending order of lower-cased names.
    IndexConcept* findConceptByPrefix(JmStr text) const;
    // The first n characters of dictionary entry i's lower-cased name.
    JmStr getPrefix(int entry, int n) const;
    static int numInCommon(const JmStr& a, const JmStr& b);

private:
    void deleteConcepts();
    void parseLines(const JmStr& text);
    void linkParents();

    IndexConceptArray _concepts;
    ConceptDict _dict;
};

#endif
