// A Motif menu bar.
#ifndef VORDIX_JQR_MGR_MGRMENUBAR_H
#define VORDIX_JQR_MGR_MGRMENUBAR_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrMenubar : public Mgr {
public:
    // MgrMainwin::getMenubar makes one on first demand and maps it after setting the areas.
    MgrMenubar(const char* name, Pg* pg, WinObj* parent);
    void setDefaultSpacing(int spacing);
};

#pragma GCC visibility pop
#endif
