// A Motif main window: a menu bar, a button bar (the command area) and one work area, made on
// demand; every registered child becomes the work area.
#ifndef VORDIX_JQR_MGR_MGRMAINWIN_H
#define VORDIX_JQR_MGR_MGRMAINWIN_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrButtonbar;
class MgrMenubar;

class MgrMainwin : public Mgr {
public:
    // layout 1 puts the button bar above the work area, anything else below it.
    MgrMainwin(const char* name, Pg* pg, WinObj* parent, int layout);

    MgrMenubar* getMenubar();
    MgrButtonbar* getButtonbar();
    void registerChild(WinObj* child) override;

    MgrButtonbar* buttonbar;
    MgrMenubar* menubar;
    Widget workArea;

private:
    void _setAreas();
};

#pragma GCC visibility pop
#endif
