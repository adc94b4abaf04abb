// One term of the index: a line of the index structure file with its location cookies and
// its direct subterms.
#ifndef VORDIX_INDEX_CONCEPT_H
#define VORDIX_INDEX_CONCEPT_H

#include "vordix/models/IndexConceptArray.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"

class IndexConcept {
public:
    IndexConcept();
    IndexConcept(const IndexConcept&) = delete;
    IndexConcept& operator=(const IndexConcept&) = delete;

    // Fields are cut at runs of '|': id, name, text, parent id; the rest of the line holds
    // the cookies, cut at runs of blanks, up to the first empty one.
    void initFrom(JmStr line);

    int num() const { return _num; }
    const JmStr& uniqueID() const { return _uniqueID; }
    const JmStr& concept() const { return _concept; }
    const JmStr& text() const { return _text; }
    const JmStr& parentID() const { return _parentID; }
    IndexConcept* parent() const { return _parent; }

    int numChildren() const { return static_cast<int>(_children.length()); }
    IndexConcept* child(int i) const { return _children[static_cast<unsigned int>(i)]; }
    void addChild(IndexConcept* child);

    int numInfoLocs() const { return static_cast<int>(_infoLocs.length()); }
    const JmStr& infoLoc(int i) const { return _infoLocs[static_cast<unsigned int>(i)]; }

    // Own cookies plus those of the direct children: what activating the term retrieves.
    int numSubtreeInfoLocs() const;
    // The name, followed by " [count]" when the term retrieves anything.
    JmStr closedDesc() const;

private:
    friend class IndexModel;

    int _num;
    JmStr _uniqueID;
    JmStr _concept;
    JmStr _text;
    JmStr _parentID;
    IndexConcept* _parent;
    IndexConceptArray _children;
    JmStrArray _infoLocs;
};

#endif
