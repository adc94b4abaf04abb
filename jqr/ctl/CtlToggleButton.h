// A toggle button gadget; kind 0 = value changed, with (new state, 0).
#ifndef VORDIX_JQR_CTL_CTLTOGGLEBUTTON_H
#define VORDIX_JQR_CTL_CTLTOGGLEBUTTON_H

#include "jqr/ctl/CtlLabel.h"
#pragma GCC visibility push(default)

class CtlToggleButton : public CtlLabel {
public:
    CtlToggleButton(const char* name, Pg* pg, Mgr* container);
    ~CtlToggleButton() override;

    // No callback.
    void setState(char on);
    char getState();
    void addCallback(int kind, CtlCallback fn, void* data);

    CtlCallbackPair changeCallback;
};

#pragma GCC visibility pop
#endif
