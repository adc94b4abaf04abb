// A push button (widget or gadget); kind 0 = activate, with (1, 0).
#ifndef VORDIX_JQR_CTL_CTLPUSHBUTTON_H
#define VORDIX_JQR_CTL_CTLPUSHBUTTON_H

#include "jqr/ctl/CtlLabel.h"
#pragma GCC visibility push(default)

class CtlPushButton : public CtlLabel {
public:
    CtlPushButton(const char* name, Pg* pg, Mgr* container, char asWidget);
    ~CtlPushButton() override;

    void setAsDefault(char on);
    // Kind 0 fills activateCallback and leaves the inherited labelCallback alone, so the function
    // hears of activation by mouse or keyboard, not of raw button presses.
    void addCallback(int kind, CtlCallback fn, void* data);

    CtlCallbackPair activateCallback;
};

#pragma GCC visibility pop
#endif
