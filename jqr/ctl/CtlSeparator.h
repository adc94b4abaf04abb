// A separator gadget, vertical for orientation 1, else horizontal.
#ifndef VORDIX_JQR_CTL_CTLSEPARATOR_H
#define VORDIX_JQR_CTL_CTLSEPARATOR_H

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlSeparator : public Ctl {
public:
    CtlSeparator(const char* name, Pg* pg, Mgr* container, int orientation);
};

#pragma GCC visibility pop
#endif
