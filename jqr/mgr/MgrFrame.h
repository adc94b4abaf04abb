// A Motif frame with a border of one pixel around its one child.
#ifndef VORDIX_JQR_MGR_MGRFRAME_H
#define VORDIX_JQR_MGR_MGRFRAME_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrFrame : public Mgr {
public:
    MgrFrame(const char* name, Pg* pg, WinObj* parent);
    void registerChild(WinObj* child) override;
};

#pragma GCC visibility pop
#endif
