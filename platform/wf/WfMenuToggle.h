// A toggle item of a menu pane. The callback's call data is Motif's toggle record, whose
// "set" field holds the new state.
#ifndef WF_MENU_TOGGLE_H
#define WF_MENU_TOGGLE_H

#include "platform/wf/WfMenuItem.h"
#pragma GCC visibility push(default)

class WfMenuToggle : public WfMenuItem {
public:
    WfMenuToggle(const char* name, Widget pane, XtCallbackProc callback, XtPointer clientData,
                 int state = 0, int position = -1);
    virtual ~WfMenuToggle();

    virtual const char* className();

    // Changes the look only: the callback is not run.
    void setVisualState(int state);
    int getState() const;
};

#pragma GCC visibility pop
#endif
