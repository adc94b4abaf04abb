// A control: a thin window object over one Motif widget, created inside a container (the
// container's inqWidget(), then its registerChild, then setWidget), with sensitivity, colours,
// font, focus and a user-data word. Each control class keeps one callback pair per kind it
// supports (jqr/include/ctl.h); the Motif source of a kind is registered the first time a
// function is stored for it. Deleting a control destroys its widget; destroying the widget
// from outside deletes the control.
#ifndef VORDIX_JQR_CTL_CTL_H
#define VORDIX_JQR_CTL_CTL_H

#include <Xm/Xm.h>

#include "jqr/include/ctl.h"
#include "jqr/win/WinObj.h"
#pragma GCC visibility push(default)

class Mgr;
class Pfont;
struct Pcolor;

class Ctl : public WinObj {
public:
    explicit Ctl(Pg* pg);
    ~Ctl() override;

    void setSensitivity(char on);
    void setUserData(void* data);
    void* inqUserData();
    void setFont(Pfont* font);
    void setForeground(Pcolor* colour);
    void setBackground(Pcolor* colour);
    void swapColors();
    void setFocus();

protected:
    // The common construction: the widget in the container's inqWidget(), managed when asked,
    // announced to the container, bound, and registered for widget help when asked. Null
    // without a container widget.
    Widget _build(const char* name, WidgetClass widgetClass, Mgr* container, ArgList args,
                  Cardinal count, bool managed, bool help);
    // Label texts read back from widgets: one buffer for every control, overwritten by the
    // next query.
    static char* _labelText(Widget w, const char* resource);
    static char* _labelText(XmString value);
    // The widget whose window shows the control (a gadget's parent).
    Widget _colourHolder() const;
    // Stores the pair; the Motif callback that feeds it is added the first time.
    void _setCallback(CtlCallbackPair& pair, CtlCallback fn, void* data, Widget source,
                      const char* resource, XtCallbackProc proc);
    // Removes the Motif callback (when there is one) and clears the pair.
    void _clearCallback(CtlCallbackPair& pair, Widget source, const char* resource,
                        XtCallbackProc proc);
    void _call(const CtlCallbackPair& pair, void* value, void* extra);
};

#pragma GCC visibility pop
#endif
