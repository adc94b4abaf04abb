// Labels: text or bitmap (greyed through a stipple when insensitive), press reports.
#include "jqr/ctl/CtlLabel.h"

#include <X11/IntrinsicP.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>

#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// Every other pixel, in a 4 by 4 pattern.
const unsigned char checkerboard[] = {0x05, 0x0a, 0x05, 0x0a};

// Presses on a label widget, or on a gadget's parent inside the gadget.
void _CTLlabelPress(Widget w, XtPointer clientData, XEvent* event, Boolean*)
{
    CtlLabel* label = static_cast<CtlLabel*>(clientData);
    Widget gadget = label->widget;
    if (!gadget || event->type != ButtonPress)
        return;
    // A gadget has no window, so its parent receives the press. The coordinates are made relative
    // to the gadget: with x 10 and width 50, a press at 59 gives 49 and counts, one at 60 gives 50
    // and is ignored.
    if (gadget != w) {
        int x = event->xbutton.x - gadget->core.x, y = event->xbutton.y - gadget->core.y;
        if (x < 0 || y < 0 || x >= gadget->core.width || y >= gadget->core.height)
            return;
    }
    if (label->labelCallback.fn)
        label->labelCallback.fn(label, label->labelCallback.data, (void*)1, nullptr);
}

} // namespace

// The caller owns the returned pixmap. The given depth must be that of the source, because
// XCopyArea refuses pixmaps of different depths.
Pixmap _CTLstipplePixmap(Pg* pg, Pixmap source, unsigned width, unsigned height, unsigned depth,
                         unsigned long background)
{
    Display* display = pg->display;
    Pixmap copy = XCreatePixmap(display, pg->rootWindow, width, height, depth);
    Pixmap stipple =
        XCreateBitmapFromData(display, pg->rootWindow, (const char*)checkerboard, 4, 4);
    // A GC of the picture's own depth: a bitmap cannot be drawn with the screen's.
    GC gc = XCreateGC(display, copy, 0, nullptr);
    XCopyArea(display, source, copy, gc, 0, 0, width, height, 0, 0);
    XSetFunction(display, gc, GXcopy);
    // A stippled fill paints the foreground colour only where the stipple has a bit set and leaves
    // the other pixels as copied, so the background colour is set as foreground here.
    XSetForeground(display, gc, background);
    XSetStipple(display, gc, stipple);
    XSetFillStyle(display, gc, FillStippled);
    XFillRectangle(display, copy, gc, 0, 0, width, height);
    XSetFillStyle(display, gc, FillSolid);
    XFreeGC(display, gc);
    XFreePixmap(display, stipple);
    return copy;
}

CtlLabel::CtlLabel(Pg* pg) : Ctl(pg)
{
}

CtlLabel::CtlLabel(const char* name, Pg* pg, Mgr* container, char asWidget) : Ctl(pg)
{
    // The label is managed at once and registered for help; the widget class is the only
    // difference between the two forms.
    _build(name, asWidget ? xmLabelWidgetClass : xmLabelGadgetClass, container, nullptr, 0, true,
           true);
}

CtlLabel::~CtlLabel()
{
    // For a gadget the handler sits on the parent, which can outlive the label, so a later press
    // would reach a deleted object if it stayed.
    Widget holder = _colourHolder();
    if (labelCallback.registered && holder)
        XtRemoveEventHandler(holder, ButtonPressMask, False, _CTLlabelPress, this);
    labelCallback = CtlCallbackPair();
}

void CtlLabel::setLabel(const char* text)
{
    if (!widget)
        return;
    XmString value = _WINxmString(text);
    // The type is set along with the text, because a label that showed a bitmap would otherwise go
    // on showing it.
    XtVaSetValues(widget, XmNlabelString, value, XmNlabelType, XmSTRING, nullptr);
    XmStringFree(value);
}

void CtlLabel::setLabel(int message)
{
    setLabel(pg->lookupString(message, 0));
}

char* CtlLabel::getLabel()
{
    return widget ? _labelText(widget, XmNlabelString) : nullptr;
}

void CtlLabel::setAlignment(int alignment)
{
    if (!widget)
        return;
    unsigned char value = alignment == CTL_ALIGN_END      ? XmALIGNMENT_END
                          : alignment == CTL_ALIGN_CENTER ? XmALIGNMENT_CENTER
                                                          : XmALIGNMENT_BEGINNING;
    XtVaSetValues(widget, XmNalignment, value, nullptr);
}

void CtlLabel::setBitmap(const char* file)
{
    Screen* screen = ScreenOfDisplay(pg->display, pg->screen);
    // Black on white serves only when there is no widget; otherwise the parent's colours make the
    // bitmap blend into its surroundings.
    Pixel foreground = BlackPixelOfScreen(screen), background = WhitePixelOfScreen(screen);
    if (widget)
        XtVaGetValues(XtParent(widget), XmNforeground, &foreground, XmNbackground, &background,
                      nullptr);
    _PgPixmap* picture = nullptr;
    // When the bitmap cannot be had, the label keeps what it showed.
    if (!pg->cacheBitmap(file, nullptr, &picture, foreground, background))
        return;
    // The greyed copy is made once and stored in the cached picture, so a later call that gets the
    // same picture reuses it. The label does not own either pixmap and frees neither.
    if (!picture->insensitivePixmap) {
        Window root;
        int x, y;
        unsigned width, height, border, depth;
        // The stipple routine needs the real size and depth, which only the server knows for a
        // pixmap.
        XGetGeometry(pg->display, picture->pixmap, &root, &x, &y, &width, &height, &border, &depth);
        picture->insensitivePixmap =
            _CTLstipplePixmap(pg, picture->pixmap, width, height, depth, background);
    }
    if (widget)
        XtVaSetValues(widget, XmNlabelType, XmPIXMAP, XmNlabelPixmap, picture->pixmap,
                      XmNlabelInsensitivePixmap, picture->insensitivePixmap, nullptr);
}

void CtlLabel::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind != 0)
        return;
    // The handler reads the pair at each press, so replacing the function needs no new
    // registration.
    labelCallback.fn = fn;
    labelCallback.data = data;
    Widget holder = _colourHolder();
    // The flag keeps the handler from being added again and tells the destructor whether there is
    // one to remove.
    if (labelCallback.registered || !holder)
        return;
    XtAddEventHandler(holder, ButtonPressMask, False, _CTLlabelPress, this);
    labelCallback.registered = true;
}
