/*
 * Declares a location whose identity is its path: the title is for display, and the anchor narrows
 * it to a spot within the page. Objects come from the manager, either through create with stored
 * attributes or from a result line followed by init.
 */
#ifndef GLIMLOC_H
#define GLIMLOC_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "locations/framework/LocAttrs.h"
#pragma GCC visibility push(default)

class GlimLocMgr;

// A page of the web-site search service, found by a search or stored in the database, and
// opened in the outside browser.
class GlimLoc : public InfoLoc {
public:
    GlimLoc(GlimLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~GlimLoc() override;

    void init(JmStr path, JmStr title, JmStr anchor);
    GlimLoc& operator=(GlimLoc& other);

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
    JmStr& anchor() { return _anchor; }
    JmStr& title() { return _title; }

private:
    bool samePath(InfoLoc& other);
    int attrTable(LocAttr* table);

    // The same manager the base class receives, kept with its own type to reach host, browser and
    // hash; not deleted here.
    GlimLocMgr* _myMgr;
    JmStr _path;
    // Empty for a whole page, which is what isRoot and contains test.
    JmStr _anchor;
    JmStr _title;
};

#pragma GCC visibility pop
#endif
