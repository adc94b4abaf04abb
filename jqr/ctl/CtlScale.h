// A Motif scale (slider), vertical for orientation 1, else horizontal; kind 0 = value
// changed, with (the new value, 0).
#ifndef VORDIX_JQR_CTL_CTLSCALE_H
#define VORDIX_JQR_CTL_CTLSCALE_H

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlScale : public Ctl {
public:
    CtlScale(const char* name, Pg* pg, Mgr* container, int orientation);
    ~CtlScale() override;

    void showValue();
    void setLabel(const char* text);
    void setLabel(int message);
    void setMinimum(long value);
    void setMaximum(long value);
    void setIncrement(long value);
    void setDecimals(int decimals);
    void setValue(long value);
    // -1 without widget.
    long getValue();
    void addCallback(int kind, CtlCallback fn, void* data);

    CtlCallbackPair changeCallback;
};

#pragma GCC visibility pop
#endif
