// A container: a window object wrapping one Motif manager widget. Every container is built the
// same way: the widget is created unmanaged in the parent's inqWidget() (nothing more when the
// parent has none, and the object then stays empty), the parent's registerChild is called and
// self-destruction is turned on. A container keeps no list of children: they are its widget's
// children, and each child object deletes itself with its widget.
#ifndef VORDIX_JQR_MGR_MGR_H
#define VORDIX_JQR_MGR_MGR_H

#include "jqr/include/mgr.h"
#include "jqr/win/WinObj.h"
#pragma GCC visibility push(default)

class Mgr : public WinObj {
public:
    explicit Mgr(Pg* pg);
    // Destroys the widget and with it every child widget (whose objects delete themselves).
    ~Mgr() override;

    void setBorderWidth(int width);
    // Makes the child's widget the menu bar's help widget.
    void registerHelpChild(WinObj* child);
    // Unmanages and manages a managed widget again; 0 when it was not managed.
    int remap();
    int isMapped();
    void setFocus();

protected:
    // The common construction; args may be null. The widget, or null without a parent widget.
    Widget _build(const char* name, WidgetClass widgetClass, WinObj* parent, ArgList args,
                  Cardinal count);
    // setDefaultSpacing of the row-column containers.
    void _setSpacing(int spacing);
};

#pragma GCC visibility pop
#endif
