// A Motif radio box; orientation 2 vertical, anything else horizontal.
#ifndef VORDIX_JQR_MGR_MGRRADIOBOX_H
#define VORDIX_JQR_MGR_MGRRADIOBOX_H

#include "jqr/mgr/Mgr.h"

class MgrRadiobox : public Mgr {
public:
    MgrRadiobox(const char* name, Pg* pg, WinObj* parent, int orientation);
    void setDefaultSpacing(int spacing);
};

#endif
