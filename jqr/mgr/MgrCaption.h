// A label beside one child, in a form. position: 1 or 256 label left of the child, 2 or 64
// label above, 32 label below, 128 label right of it; any other value places nothing.
#ifndef VORDIX_JQR_MGR_MGRCAPTION_H
#define VORDIX_JQR_MGR_MGRCAPTION_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrCaption : public Mgr {
public:
    MgrCaption(const char* name, Pg* pg, WinObj* parent, int position);

    void registerChild(WinObj* child) override;
    void setLabel(const char* text);
    void setLabel(int message);

    int position;
    Widget label;
};

#pragma GCC visibility pop
#endif
