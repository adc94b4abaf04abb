// The paned container's boundary drag: an XOR line follows the pointer within the limits of
// the two neighbours until the buttons are released.
#include "jqr/mgr/MgrPane.h"

#include <X11/IntrinsicP.h>

#include <time.h>

#include <algorithm>

#include "jqr/pg/Pg.h"

namespace {

// The range of a boundary's signed offset from the press position, in pixels. A positive offset
// goes right or down.
struct Limits {
    int lower, upper;
};

bool hasLimit(int limit)
{
    return limit >= 1;
}

int alongStart(Widget w, bool stacked)
{
    return stacked ? w->core.y : w->core.x;
}
int alongLength(Widget w, bool stacked)
{
    return stacked ? w->core.height : w->core.width;
}

// How far the boundary may move, seen from the child before it (d > 0 makes it longer).
Limits limitsOf(const MgrPaneChild& before, const MgrPaneChild& after, bool stacked)
{
    // With lengths b = 200 and a = 300, both minimums 50 and no maximum, lower is -150. Upper
    // starts at 300, which would leave the after child 0 long, so its minimum pulls upper down to
    // 250.
    int b = alongLength(before.widget, stacked), a = alongLength(after.widget, stacked);
    Limits limits;
    limits.lower = hasLimit(before.min) ? -(b - before.min) : -b;
    limits.upper = hasLimit(before.max) ? before.max - b : a;
    // Moving back by lower stretches the after child to a - lower. In the same example a maximum
    // of 400 is less than 450, so lower rises to -100.
    if (hasLimit(after.max) && after.max < a - limits.lower)
        limits.lower = a - after.max;
    if (hasLimit(after.min) && a - limits.upper < after.min)
        limits.upper = a - after.min;
    return limits;
}

// Polling the pointer gives the server and the other programs room between two looks.
void pause()
{
    struct timespec step = {0, 2000000};
    nanosleep(&step, nullptr);
}

} // namespace

void MgrPane::_drag(int v)
{
    bool stacked = _stacked();
    MgrPaneChild* before = nullptr;
    MgrPaneChild* after = nullptr;
    // Finds the usable children on both sides of v. With children at 0 to 100 and 110 to 200, v =
    // 105 gives the pair. A press inside a child, before the first or past the last leaves one
    // side null, and nothing is dragged.
    for (MgrPaneChild& child : children) {
        if (!_usable(child))
            continue;
        int start = alongStart(child.widget, stacked);
        int end = start + alongLength(child.widget, stacked);
        if (start < v && v < end)
            break;
        if (end <= v) {
            before = &child;
            continue;
        }
        if (before)
            after = &child;
        break;
    }
    if (!before || !after || before == after)
        return;
    Limits limits = limitsOf(*before, *after, stacked);
    Display* display = XtDisplay(widget);
    Window window = XtWindow(widget);
    GC gc = pg->gc;
    int acrossLength = stacked ? widget->core.width : widget->core.height;
    // Under XOR a second draw at the same place erases the line, so each position drawn must be
    // drawn exactly once more.
    auto line = [&](int at) {
        if (stacked)
            XDrawLine(display, window, gc, 0, at, acrossLength, at);
        else
            XDrawLine(display, window, gc, at, 0, at, acrossLength);
    };
    setCursor("diamond_cross");
    XSetFunction(display, gc, GXxor);
    XSetForeground(display, gc, 1);
    // Without this mode the child windows would clip the line.
    XSetSubwindowMode(display, gc, IncludeInferiors);
    int drawn = 0, position = v;
    while (true) {
        Window root, child;
        int rootX, rootY, x, y;
        unsigned int mask;
        // The query fails when the pointer is on another screen, and the drag then ends at the
        // last position.
        if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
            break;
        position = std::max(std::min(stacked ? y : x, v + limits.upper), v + limits.lower);
        if (position != drawn) {
            if (drawn > 0)
                line(drawn);
            line(position);
            drawn = position;
            XFlush(display);
        }
        // Tested after the position is taken, so the place of release still counts.
        if (!(mask & (Button1Mask | Button2Mask | Button3Mask)))
            break;
        pause();
    }
    setCursor(nullptr);
    // The last line must go while the context is still in XOR mode.
    if (drawn > 0)
        line(drawn);
    XSetFunction(display, gc, GXcopy);
    XSetSubwindowMode(display, gc, ClipByChildren);
    int d = position - v;
    if (d == 0)
        return;
    _forgetSqueezes();
    // The after child's leading edge follows the boundary; never a window of no size.
    Widget a = after->widget, b = before->widget;
    // The far edge stays put: for d = 30 the after child starts 30 later and is 30 shorter, while
    // the before child grows by 30.
    int aLength = std::max(1, alongLength(a, stacked) - d);
    int bLength = std::max(1, alongLength(b, stacked) + d);
    if (stacked) {
        XtConfigureWidget(a, a->core.x, a->core.y + d, a->core.width, aLength,
                          a->core.border_width);
        XtConfigureWidget(b, b->core.x, b->core.y, b->core.width, bLength, b->core.border_width);
    } else {
        XtConfigureWidget(a, a->core.x + d, a->core.y, aLength, a->core.height,
                          a->core.border_width);
        XtConfigureWidget(b, b->core.x, b->core.y, bLength, b->core.height, b->core.border_width);
    }
    // Zero width and height reach to the window's edges, and True asks for an Expose event, so the
    // whole pane is redrawn.
    XClearArea(display, window, 0, 0, 0, 0, True);
}
