// A row-column; orientation 2 vertical, anything else horizontal.
#ifndef VORDIX_JQR_MGR_MGRROWCOL_H
#define VORDIX_JQR_MGR_MGRROWCOL_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrRowcol : public Mgr {
public:
    MgrRowcol(const char* name, Pg* pg, WinObj* parent, int orientation);
    void setDefaultSpacing(int spacing);
    // Column packing when on, no packing when off.
    void setPacking(char columns);
};

#pragma GCC visibility pop
#endif
