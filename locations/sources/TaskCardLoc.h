#ifndef TASKCARDLOC_H
#define TASKCARDLOC_H

#include "locations/sources/AvailCache.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/ProcessRunner.h"
#pragma GCC visibility push(default)

class TaskCardLocMgr;

// One card of a task-card library, opened in the outside task-card viewer. An empty library
// or release means the manager's default.
class TaskCardLoc : public InfoLoc {
public:
    TaskCardLoc(TaskCardLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers);
    ~TaskCardLoc() override;

    InfoLoc* clone() override;
    bool operator==(InfoLoc& infoloc) override;
    bool operator<(InfoLoc& infoloc) override;
    bool contains(InfoLoc& infoloc) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attrs) override;
    JmStr locTitle() override;
    bool available(JmStr& reason) override;
    // Starts the viewer in the background: plv -r lib -o os -l books -p procedures name, with
    // the manager's manual path as MANPATH of the viewer alone.
    void launchView() override;
    void openInline(Widget) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& result) override;

    void init(JmStr name, JmStr title, JmStr os, JmStr lib);
    TaskCardLoc& operator=(const TaskCardLoc& other);
    TaskCardLocMgr* myMgr() { return _myMgr; }
    JmStr& name() { return _name; }
    JmStr& title() { return _title; }
    JmStr lib();
    JmStr os();
    // The viewer program: the "plvToolRoot" setting followed by /usr/sbin/plv.
    static JmStr viewerPath();
    // The viewer's argument vector, program first.
    ProcessRunner::Args viewerArgs();

private:
    int attrTable(LocAttr* table);

    TaskCardLocMgr* _myMgr;
    JmStr _lib;
    JmStr _os;
    JmStr _name;
    JmStr _title;
    AvailCache _avail;
};

#pragma GCC visibility pop
#endif
