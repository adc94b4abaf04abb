// Window objects: binding to a widget, self-destruction, placement, mapping and cursors.
#include "jqr/win/WinObj.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <initializer_list>

#include "jqr/pg/Pg.h"

namespace {

// The widget's destruction listener: the object goes with its widget.
void _WINdestroyed(Widget w, XtPointer clientData, XtPointer)
{
    WinObj* object = static_cast<WinObj*>(clientData);
    XtRemoveCallback(w, XmNdestroyCallback, _WINdestroyed, clientData);
    // The widget is going: the destructor must not touch it any more.
    object->widget = nullptr;
    object->childParent = nullptr;
    // While self-destruction is on, the object must have come from new; one that did not has to
    // switch it off with setSelfDestroy(0) or go before its widget.
    delete object;
}

} // namespace

WinObj::WinObj(Pg* pg) : pg(pg), widget(nullptr), childParent(nullptr)
{
}

WinObj::WinObj(Pg* pg, Widget w) : pg(pg), widget(nullptr), childParent(nullptr)
{
    setWidget(w);
}

WinObj::~WinObj()
{
    // Without this, a widget that outlives the object would later call _WINdestroyed with a freed
    // pointer.
    if (widget)
        XtRemoveCallback(widget, XmNdestroyCallback, _WINdestroyed, this);
    widget = nullptr;
    childParent = nullptr;
}

void WinObj::registerChild(WinObj*)
{
}

void WinObj::getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight)
{
    for (long* limit : {minWidth, minHeight, maxWidth, maxHeight})
        if (limit)
            *limit = 0;
}

char WinObj::showActive(char)
{
    return 1;
}

void WinObj::setWidget(Widget w)
{
    // Also resets childParent, so an inner widget has to be chosen with setParent after this call.
    widget = childParent = w;
    setSelfDestroy(1);
}

void WinObj::setSelfDestroy(char on)
{
    if (!widget)
        return;
    // Removing first keeps at most one registration: Xt accepts the same callback twice, and the
    // second run would delete the object again.
    XtRemoveCallback(widget, XmNdestroyCallback, _WINdestroyed, this);
    if (on)
        XtAddCallback(widget, XmNdestroyCallback, _WINdestroyed, this);
}

void WinObj::move(int x, int y)
{
    if (widget)
        XtMoveWidget(widget, (Position)x, (Position)y);
}

void WinObj::resize(int width, int height)
{
    if (!widget)
        return;
    Arg args[2];
    // n counts only the dimensions that are set: resize(0, 40) passes just the height, and with
    // both below 1 the widget is not touched.
    Cardinal n = 0;
    if (width >= 1)
        XtSetArg(args[n], XmNwidth, (Dimension)width), n++;
    if (height >= 1)
        XtSetArg(args[n], XmNheight, (Dimension)height), n++;
    if (n)
        XtSetValues(widget, args, n);
}

void WinObj::getGeometry(int* x, int* y, int* width, int* height)
{
    short sx = 0, sy = 0;
    unsigned short sw = 0, sh = 0;
    // Gadgets fail XtIsWidget and have no window of their own, so they take the resource branch
    // below. If XGetGeometry fails, all four results stay 0.
    if (widget && XtIsWidget(widget) && XtWindow(widget)) {
        Window root;
        int wx, wy;
        unsigned ww, wh, border, depth;
        if (XGetGeometry(XtDisplay(widget), XtWindow(widget), &root, &wx, &wy, &ww, &wh, &border,
                         &depth)) {
            sx = (short)wx, sy = (short)wy, sw = (unsigned short)ww, sh = (unsigned short)wh;
        }
    } else if (widget) {
        Position px = 0, py = 0;
        Dimension pw = 0, ph = 0;
        XtVaGetValues(widget, XmNx, &px, XmNy, &py, XmNwidth, &pw, XmNheight, &ph, nullptr);
        sx = px, sy = py, sw = pw, sh = ph;
    }
    if (x)
        *x = sx;
    if (y)
        *y = sy;
    if (width)
        *width = sw;
    if (height)
        *height = sh;
}

// Not virtual: through a WinObj pointer this version runs even for a class such as WinBase that
// declares its own map.
int WinObj::map()
{
    if (!widget)
        return 0;
    XtManageChild(widget);
    return showActive(1);
}

int WinObj::unmap()
{
    if (!widget)
        return 0;
    XtUnmanageChild(widget);
    return 1;
}

void WinObj::raise()
{
    if (widget && XtIsRealized(widget))
        XRaiseWindow(XtDisplay(widget), XtWindow(widget));
}

void WinObj::lower()
{
    if (widget && XtIsRealized(widget))
        XLowerWindow(XtDisplay(widget), XtWindow(widget));
}

int WinObj::setCursor(const char* name)
{
    if (!widget || !XtIsWidget(widget) || !XtWindow(widget))
        return 0;
    Display* display = XtDisplay(widget);
    if (!name) {
        XUndefineCursor(display, XtWindow(widget));
        return 1;
    }
    // An unknown name leaves the present cursor in place, since the window is changed only after
    // the cache has supplied one.
    _PgCursor* cursor = nullptr;
    if (!pg->cacheCursor(name, &cursor))
        return 0;
    XDefineCursor(display, XtWindow(widget), cursor->cursor);
    pg->flush();
    return 1;
}

void WinObj::startWait()
{
    if (widget)
        setCursor("watch");
}

void WinObj::endWait()
{
    // Waits do not nest: one endWait drops the window's cursor however many startWait calls came
    // before, and a cursor set earlier by name is not restored.
    if (widget)
        setCursor(nullptr);
}

Widget _WINshellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}
