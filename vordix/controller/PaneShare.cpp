#include "vordix/controller/PaneShare.h"

#include <Xm/PanedW.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>

PaneShare::PaneShare(Widget panes, Widget top, Widget bottom)
    : _panes(panes), _top(top), _bottom(bottom), _lastPanes(height(panes)), _lastTop(height(top)),
      _lastBoth(height(top) + height(bottom)), _share(0.5)
{
    if (_lastBoth > 0)
        _share = static_cast<double>(height(top)) / _lastBoth;
    XtAddEventHandler(_panes, StructureNotifyMask, False, configuredCB, this);
    XtAddCallback(_panes, XmNdestroyCallback, destroyedCB, this);
}

PaneShare::~PaneShare()
{
    if (!_panes)
        return;
    XtRemoveEventHandler(_panes, StructureNotifyMask, False, configuredCB, this);
    XtRemoveCallback(_panes, XmNdestroyCallback, destroyedCB, this);
}

int PaneShare::height(Widget w)
{
    Dimension h = 0;
    XtVaGetValues(w, XmNheight, &h, nullptr);
    return h;
}

int PaneShare::minimum(Widget w)
{
    Dimension m = 0;
    XtVaGetValues(w, XmNpaneMinimum, &m, nullptr);
    return m;
}

int PaneShare::maximum(Widget w)
{
    Dimension m = 0;
    XtVaGetValues(w, XmNpaneMaximum, &m, nullptr);
    return m;
}

void PaneShare::configuredCB(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    if (event->type == ConfigureNotify)
        static_cast<PaneShare*>(clientData)->resized();
}

void PaneShare::destroyedCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<PaneShare*>(clientData)->_panes = nullptr;
}

void PaneShare::resized()
{
    int panes = height(_panes);
    if (panes == _lastPanes)
        return;
    _lastPanes = panes;
    int top = height(_top), bottom = height(_bottom);
    // The paned window gives the change to the lower pane alone, and moves the sash itself
    // only when that pane reaches its minimum or maximum. A sash found elsewhere than it was
    // left is the user's own choice; one the paned window moved changes nothing, or a window
    // made tiny or huge and restored would keep a pane small.
    if (_lastBoth > 0 && top != _lastTop && bottom > minimum(_bottom) &&
        bottom < maximum(_bottom))
        _share = static_cast<double>(top) / _lastBoth;
    int both = top + bottom;
    _lastBoth = both;
    int wanted = static_cast<int>(std::lround(_share * both));
    wanted = std::max({minimum(_top), both - maximum(_bottom),
                       std::min({wanted, maximum(_top), both - minimum(_bottom)})});
    _lastTop = wanted;
    if (wanted == top)
        return;
    // The paned window lays its panes out anew, at the heights they ask for, when they are
    // managed again.
    Widget children[] = {_top, _bottom};
    XtUnmanageChildren(children, 2);
    XtVaSetValues(_top, XmNheight, static_cast<Dimension>(wanted), nullptr);
    XtVaSetValues(_bottom, XmNheight, static_cast<Dimension>(both - wanted), nullptr);
    XtManageChildren(children, 2);
}
