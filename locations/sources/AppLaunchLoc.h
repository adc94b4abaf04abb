#ifndef APPLAUNCHLOC_H
#define APPLAUNCHLOC_H

#include "locations/framework/InfoLoc.h"
#include "locations/framework/LocAttrs.h"
#include "locations/sources/ProcessRunner.h"
#pragma GCC visibility push(default)

class AppLaunchLocMgr;

// An installed application that a navigation entry starts: a program path, its arguments
// as the user wrote them, and a title.
class AppLaunchLoc : public InfoLoc {
public:
    AppLaunchLoc(AppLaunchLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    ~AppLaunchLoc() override;

    InfoLoc* clone() override;
    // Command and arguments decide; titles do not.
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& list) override;
    JmStr locTitle() override;
    // True when the command names a file the user may execute.
    bool available(JmStr& why) override;
    // Starts the program in the background with its arguments split as a shell would split
    // them, without running any command substitution; arguments that cannot be split that
    // way (substitutions, shell operators, open quotes) start nothing.
    void launchView() override;
    void openInline(Widget) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& list) override;

    void init(JmStr cmd, JmStr args, JmStr desc);
    AppLaunchLoc& operator=(const AppLaunchLoc& other);
    AppLaunchLocMgr* myMgr() { return _myMgr; }
    JmStr cmd() { return _cmd; }
    JmStr args() { return _args; }
    JmStr desc() { return locTitle(); }
    // The program's argument vector; false (argv empty) when the arguments cannot be split.
    bool programArgs(ProcessRunner::Args& argv);

private:
    int attrTable(LocAttr* table);

    AppLaunchLocMgr* _myMgr;
    JmStr _cmd;
    JmStr _args;
    JmStr _desc;
};

#pragma GCC visibility pop
#endif
