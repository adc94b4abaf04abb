/*
 * Stores each component added as a view in its base widget's XmNuserData and reads it back from
 * the widget on top.
 */
#include "vordix/views/MyWfDeck.h"

#include <Xm/Xm.h>

MyWfDeck::MyWfDeck(const char* name, Widget parent) : WfDeck(name, parent)
{
}

MyWfDeck::~MyWfDeck() = default;

void MyWfDeck::addView(WfComponent* view)
{
    WfDeck::addView(view);
    XtVaSetValues(view->baseWidget(), XmNuserData, static_cast<XtPointer>(view), nullptr);
}

void MyWfDeck::addView(Widget w)
{
    // A bare widget gets no component stored.
    WfDeck::addView(w);
}

WfComponent* MyWfDeck::topComponent() const
{
    // A negative _top is no index into _views.
    if (_top < 0)
        return nullptr;
    XtPointer data = nullptr;
    XtVaGetValues(_views[_top], XmNuserData, &data, nullptr);
    return static_cast<WfComponent*>(data);
}
