/*
 * Builds a menu item on Motif's toggle button, using the inherited createButton with the
 * value-changed callback. That callback is already registered when the constructor sets the first
 * state, so setVisualState must stay silent.
 */
#include "platform/wf/WfMenuToggle.h"

#include <Xm/ToggleB.h>

WfMenuToggle::WfMenuToggle(const char* name, Widget pane, XtCallbackProc callback,
                           XtPointer clientData, int state, int position)
    : WfMenuItem(name)
{
    createButton(xmToggleButtonWidgetClass, pane, XmNvalueChangedCallback, callback, clientData,
                 position);
    if (_w) {
        XtVaSetValues(_w, XmNvisibleWhenOff, True, nullptr);
        setVisualState(state);
    }
}

WfMenuToggle::~WfMenuToggle()
{
}

const char* WfMenuToggle::className()
{
    return "WfMenuToggle";
}

void WfMenuToggle::setVisualState(int state)
{
    // The last False turns notification off.
    if (_w)
        XmToggleButtonSetState(_w, state ? True : False, False);
}

int WfMenuToggle::getState() const
{
    return _w && XmToggleButtonGetState(_w);
}
