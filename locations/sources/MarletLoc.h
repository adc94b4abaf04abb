/*
 * Declares a location that is identified by its path and shown by its title. It relies on its
 * manager for the viewing command and the stored documents, so the manager must outlive it.
 */
#ifndef MARLETLOC_H
#define MARLETLOC_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "locations/framework/LocAttrs.h"
#pragma GCC visibility push(default)

class MarletLocMgr;

// A document of the support knowledge base, shown as plain text in a terminal by the
// document server's command-line client.
class MarletLoc : public InfoLoc {
public:
    MarletLoc(MarletLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~MarletLoc() override;

    void init(JmStr path, JmStr title);
    // Copies path and title only; id, pointers, note and manager stay those of the target.
    MarletLoc& operator=(MarletLoc& other);

    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attributes) override;
    JmStr locTitle() override;
    bool available(JmStr& why) override;
    void launchView() override;
    void openInline(Widget parent) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& containers) override;

    JmStr& path() { return _path; }
    JmStr& title() { return _title; }

private:
    // Needs room for two entries and returns the number filled.
    int attrTable(LocAttr* table);

    // The base class's manager under its own type, which gives access to viewCommand and locHash
    // without a cast.
    MarletLocMgr* _myMgr;
    JmStr _path;
    JmStr _title;
};

#pragma GCC visibility pop
#endif
