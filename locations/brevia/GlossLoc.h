// A glossary term as a location: opening it shows the term's definition in the glossary
// window rather than in the online-book viewer.
#ifndef LOCATIONS_BREVIA_GLOSSLOC_H
#define LOCATIONS_BREVIA_GLOSSLOC_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

class GlossLocMgr;

class GlossLoc : public InfoLoc {
public:
    GlossLoc(GlossLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers);
    ~GlossLoc() override;

    // Line ends in either string become blanks here; initFromRep() takes its values as they are.
    void init(JmStr& term, JmStr& book);
    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc&) override { return false; }
    AttrValArray* rep() override;
    // False when an attribute is unknown; Book and Term are set all the same.
    bool initFromRep(AttrValArray& attrs) override;
    JmStr description() override;
    JmStr longDescription() override;
    // No book is looked for here; a missing one shows up only when launchView() searches.
    bool available(JmStr&) override { return true; }
    void launchView() override;
    void openInline(Widget) override { }
    void closeInline() override { }
    bool isRoot() override { return true; }
    // Null goes with isRoot() being true: there is no other location above this one.
    InfoLoc* getRootLoc() override { return nullptr; }
    void getContainers(InfoLocArray&) override { }
    GlossLoc& operator=(GlossLoc& rhs);

    JmStr& bookName() { return _bookName; }
    JmStr& term() { return _term; }

private:
    GlossLocMgr* _myMgr;
    // May be empty; rep() then leaves it out and launchView() relies on the manager's list.
    JmStr _bookName;
    JmStr _term;
};

#pragma GCC visibility pop
#endif
