// The engine's own paned container: children in one row (side by side) or one column
// (stacked, orientation 2), each spanning the pane across, with a grooved separator in every
// gap. Dragging in a gap moves the boundary between the two neighbours within their limits
// (at least 50 pixels each by default). Layout runs in an event handler on a bulletin board:
// when the pane is resized, when a child is mapped or unmapped, and when the orientation
// changes.
#ifndef VORDIX_JQR_MGR_MGRPANE_H
#define VORDIX_JQR_MGR_MGRPANE_H

#include <vector>

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

struct MgrPaneChild {
    Widget widget; // null once the child's widget is destroyed (the record stays)
    int min; // below 1: no limit
    int max; // below 1: no limit
    // The length a pane too small for it cut the child down from (0: not cut); the child gets
    // it back when the pane has room again.
    int squeezedFrom;
};

class MgrPane : public Mgr {
public:
    MgrPane(const char* name, Pg* pg, WinObj* parent, int orientation);
    ~MgrPane() override;

    void registerChild(WinObj* child) override;
    void setChildMin(WinObj* child, int min);
    void setChildMax(WinObj* child, int max);
    void setChildResizable(WinObj* child, char on);
    void resetOrientation(int orientation);

    std::vector<MgrPaneChild> children;
    int orientation;
    int count;

    // From the event handlers.
    void _handleEvent(Widget w, XEvent* event);
    void _childDestroyed(Widget w);

private:
    bool _stacked() const { return orientation == MGR_VERTICAL; }
    bool _usable(const MgrPaneChild& child) const;
    void _makeRoom(Widget mapped);
    void _layout();
    void _drawSeparators();
    void _drag(int along);
    // Lengths set other than by the layout stand as they are.
    void _forgetSqueezes();
    MgrPaneChild* _record(WinObj* child);
};

#pragma GCC visibility pop
#endif
