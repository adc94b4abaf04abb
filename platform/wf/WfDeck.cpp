/*
 * Stacks views by attaching each to all four sides of one form and keeping only the top one
 * managed. _top is an index into _views, so adding, removing and popping must keep the two in
 * step.
 */
#include "platform/wf/WfDeck.h"

#include <Xm/Form.h>

WfDeck::WfDeck(const char* name, Widget parent) : WfComponent(name), _top(-1)
{
    if (!parent)
        return;
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, nullptr);
    installDestroyHandler();
}

WfDeck::~WfDeck()
{
}

const char* WfDeck::className()
{
    return "WfDeck";
}

void WfDeck::addView(WfComponent* view)
{
    if (view)
        addView(view->baseWidget());
}

void WfDeck::addView(Widget view)
{
    if (!view || _views.indexOf(view) >= 0)
        return;
    XtVaSetValues(view, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    _views.add(view);
    if (_top < 0) {
        _top = _views.size() - 1;
        XtManageChild(view);
    } else {
        XtUnmanageChild(view);
    }
}

void WfDeck::removeView(Widget view)
{
    int i = _views.indexOf(view);
    if (i < 0)
        return;
    Widget top = topWidget();
    _views.removeAt(i);
    if (view == top) {
        // Forget the old index before choosing a successor. With A, B, C, removing top B brings up
        // C, which slid into its place; removing top C brings up B, the new last view.
        _top = -1;
        if (_views.size() > 0)
            pop(_views[i < _views.size() ? i : _views.size() - 1]);
    } else {
        // Removing an earlier view shifts the top down: with C on top at 2, removing A leaves it
        // at 1.
        _top = _views.indexOf(top);
    }
}

void WfDeck::pop(Widget view, int)
{
    int i = _views.indexOf(view);
    if (i < 0)
        return;
    Widget previous = topWidget();
    _top = i;
    XtManageChild(view);
    if (previous && previous != view)
        XtUnmanageChild(previous);
}
