#ifndef QUORVELLOC_H
#define QUORVELLOC_H

#include "locations/sources/AvailCache.h"
#include "locations/framework/InfoLoc.h"
#include "locations/sources/ProcessRunner.h"
#pragma GCC visibility push(default)

class QuorvelLocMgr;

// A multimedia task procedure named by its title; its starting script is looked up in the
// catalogue files of the task-procedure directory.
class QuorvelLoc : public InfoLoc {
public:
    QuorvelLoc(QuorvelLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers);
    ~QuorvelLoc() override;

    InfoLoc* clone() override;
    bool operator==(InfoLoc& infoloc) override;
    bool operator<(InfoLoc& infoloc) override;
    bool contains(InfoLoc& infoloc) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attrs) override;
    JmStr description() override;
    bool available(JmStr& reason) override;
    // Runs the script with the book library as its argument, in the background.
    void launchView() override;
    void openInline(Widget) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray&) override;

    void init(JmStr title) { _title = title; }
    QuorvelLoc& operator=(const QuorvelLoc& other);
    QuorvelLocMgr* myMgr() { return _myMgr; }
    JmStr& title() { return _title; }
    // The script of the first catalogue that lists the title.
    bool findTitle(JmStr& script);
    // The directories of the task-procedure directory that hold a readable catalogue, in
    // directory order; names beginning with "." are skipped.
    JmStrArray getCatalogs();
    bool isInCatalog(JmStr catPath, JmStr& scriptName);

private:
    QuorvelLocMgr* _myMgr;
    JmStr _title;
    AvailCache _avail;
};

#pragma GCC visibility pop
#endif
