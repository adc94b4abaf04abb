// A horizontal row of buttons (a row-column).
#ifndef VORDIX_JQR_MGR_MGRBUTTONBAR_H
#define VORDIX_JQR_MGR_MGRBUTTONBAR_H

#include "jqr/mgr/Mgr.h"

class MgrButtonbar : public Mgr {
public:
    MgrButtonbar(const char* name, Pg* pg, WinObj* parent);
    void setDefaultSpacing(int spacing);
};

#endif
