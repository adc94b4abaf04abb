// Keeps the share of the height that the upper of a paned window's two panes has when the
// window's size changes. The paned window alone gives every change to the lower pane, so a
// window shrunk and enlarged again kept its upper pane small. The share follows the user's
// own moves of the sash.
#ifndef VORDIX_PANE_SHARE_H
#define VORDIX_PANE_SHARE_H

#include <X11/Intrinsic.h>

class PaneShare {
public:
    // top and bottom are the two panes of panes; their pane minimums bound what they get.
    PaneShare(Widget panes, Widget top, Widget bottom);
    ~PaneShare();
    PaneShare(const PaneShare&) = delete;
    PaneShare& operator=(const PaneShare&) = delete;

private:
    static void configuredCB(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void destroyedCB(Widget w, XtPointer clientData, XtPointer callData);
    void resized();
    static int height(Widget w);
    static int minimum(Widget w);
    static int maximum(Widget w);

    Widget _panes; // null once destroyed
    Widget _top;
    Widget _bottom;
    int _lastPanes; // the paned window's height at the last change
    int _lastTop; // the upper pane's height as laid out then
    int _lastBoth; // both panes' height then
    double _share; // the upper pane's part of both
};

#endif
