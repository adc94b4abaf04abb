// A bulletin board with a border of one pixel: children stay where they are put.
#ifndef VORDIX_JQR_MGR_MGRBULLETIN_H
#define VORDIX_JQR_MGR_MGRBULLETIN_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrBulletin : public Mgr {
public:
    MgrBulletin(const char* name, Pg* pg, WinObj* parent);
};

#pragma GCC visibility pop
#endif
