#ifndef RELNOTESLOC_H
#define RELNOTESLOC_H

#include "locations/framework/InfoLoc.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/ProcessRunner.h"
#pragma GCC visibility push(default)

class RelNotesLocMgr;

// The release notes of one installed product, whole or at one chapter, opened in the
// outside release-notes viewer.
class RelNotesLoc : public InfoLoc {
public:
    RelNotesLoc(RelNotesLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~RelNotesLoc() override;

    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    // The whole notes of a product contain each of its chapters and themselves.
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& list) override;
    JmStr description() override;
    bool available(JmStr& why) override;
    void launchView() override;
    void openInline(Widget) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& list) override;

    void init(JmStr app, JmStr chapter);
    RelNotesLoc& operator=(const RelNotesLoc& other);
    RelNotesLocMgr* myMgr() { return _myMgr; }
    JmStr& app() { return _app; }
    JmStr& chapter() { return _chapter; }
    // The viewer's argument vector: viewer [-rpath path] [app] [chapter].
    ProcessRunner::Args viewerArgs();

private:
    int attrTable(LocAttr* table);

    RelNotesLocMgr* _myMgr;
    JmStr _app;
    JmStr _chapter;
};

#pragma GCC visibility pop
#endif
