/*
 * Extends the Motif scroll bar class with a callback list and an expose method that paints marks
 * over the trough. An expose first runs the superclass drawing, then has the callbacks draw into
 * an off-screen pixmap and copies to the window the parts of it that the slider leaves free. A
 * redisplay asked for by the program takes the same path, with a null event and region.
 */
#include "platform/fy/FyScrollBar.h"

#include "platform/fy/FyCoreClass.h"

#include <Xm/ScrollBarP.h>

namespace {

struct FyScrollBarClassPart {
    XtPointer extension;
};

// Xt reads a class record by position, so the superclass parts come first, from core down, and the
// new part last.
struct FyScrollBarClassRec {
    CoreClassPart core_class;
    XmPrimitiveClassPart primitive_class;
    XmScrollBarClassPart scrollBar_class;
    FyScrollBarClassPart fyScrollBar_class;
};

struct FyScrollBarPart {
    XtCallbackList trough_pixmap_callback;
};

// Must begin with the superclass instance parts in the same order, since Motif's own code works on
// this record as a plain scroll bar.
struct FyScrollBarRec {
    CorePart core;
    XmPrimitivePart primitive;
    XmScrollBarPart scrollBar;
    FyScrollBarPart fyScrollBar;
};

XtResource scrollBarResources[] = {
    {const_cast<char*>(FyNtroughPixmapCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList),
     XtOffsetOf(FyScrollBarRec, fyScrollBar.trough_pixmap_callback),
     const_cast<char*>(XmRImmediate), nullptr},
};

WidgetClass scrollBarSuperclass()
{
    return reinterpret_cast<WidgetClass>(&xmScrollBarClassRec);
}

// Shows the marks drawn by the callbacks in the trough, everywhere but under the slider.
void drawMarks(Widget w, XEvent* event)
{
    FyScrollBarRec* sb = reinterpret_cast<FyScrollBarRec*>(w);
    // Without a window or callbacks there is nothing to add, and the superclass drawing stands as
    // it is.
    if (!XtIsRealized(w) ||
        XtHasCallbacks(w, const_cast<char*>(FyNtroughPixmapCallback)) != XtCallbackHasSome)
        return;
    XmScrollBarPart& s = sb->scrollBar;
    // X refuses a pixmap of zero size, and a negative one would turn into a huge Dimension below.
    if (s.slider_area_width <= 0 || s.slider_area_height <= 0)
        return;
    Display* dpy = XtDisplay(w);
    Dimension width = static_cast<Dimension>(s.slider_area_width);
    Dimension height = static_cast<Dimension>(s.slider_area_height);
    Pixmap pixmap = XCreatePixmap(dpy, XtWindow(w), width, height, w->core.depth);
    XGCValues values;
    // A new pixmap has undefined contents, so it is filled before the callbacks draw on it.
    values.foreground = s.trough_color;
    GC gc = XCreateGC(dpy, pixmap, GCForeground, &values);
    XFillRectangle(dpy, pixmap, gc, 0, 0, width, height);
    FyTroughPixmapCallbackStruct cbs = {FyCR_TROUGH_PIXMAP,   event, pixmap, width, height,
                                        s.maximum - s.minimum};
    XtCallCallbacks(w, const_cast<char*>(FyNtroughPixmapCallback), &cbs);
    // The trough around the slider: before it and after it along the scrolling axis.
    XRectangle parts[2];
    int n = 0;
    if (s.orientation == XmVERTICAL) {
        // Slider positions count from the widget's corner, the pixmap from the trough's. With the
        // area at 15 and 100 high, and a slider at 45 and 20 high, top is 30 and bottom 50, so
        // rows 0 to 29 and 50 to 99 are copied.
        int top = s.slider_y - s.slider_area_y;
        int bottom = top + s.slider_height;
        if (top > 0)
            parts[n++] = {0, 0, width, static_cast<unsigned short>(top)};
        if (bottom < height)
            parts[n++] = {0, static_cast<short>(bottom), width,
                          static_cast<unsigned short>(height - bottom)};
    } else {
        int left = s.slider_x - s.slider_area_x;
        int right = left + s.slider_width;
        if (left > 0)
            parts[n++] = {0, 0, static_cast<unsigned short>(left), height};
        if (right < width)
            parts[n++] = {static_cast<short>(right), 0, static_cast<unsigned short>(width - right),
                          height};
    }
    for (int i = 0; i < n; ++i)
        XCopyArea(dpy, pixmap, XtWindow(w), gc, parts[i].x, parts[i].y, parts[i].width,
                  parts[i].height, s.slider_area_x + parts[i].x, s.slider_area_y + parts[i].y);
    XFreeGC(dpy, gc);
    // The pixmap lives only for this one drawing, so a callback must not keep it.
    XFreePixmap(dpy, pixmap);
}

void scrollBarExpose(Widget w, XEvent* event, Region region)
{
    // The superclass goes first, as its own drawing of the trough would cover the marks.
    scrollBarSuperclass()->core_class.expose(w, event, region);
    drawMarks(w, event);
}

FyScrollBarClassRec fyScrollBarClassRec = {
    FyCoreClassPart(scrollBarSuperclass(), "FyScrollBar", sizeof(FyScrollBarRec), nullptr,
                    scrollBarResources, XtNumber(scrollBarResources), nullptr, scrollBarExpose,
                    nullptr),
    {
        XmInheritBorderHighlight, // border_highlight
        XmInheritBorderUnhighlight, // border_unhighlight
        XtInheritTranslations, // translations
        XmInheritArmAndActivate, // arm_and_activate
        nullptr, // syn_resources
        0, // num_syn_resources
        nullptr, // extension
    },
    {nullptr}, // scroll bar
    {nullptr}, // marks
};

} // namespace

WidgetClass fyScrollBarWidgetClass = reinterpret_cast<WidgetClass>(&fyScrollBarClassRec);

Widget FyCreateScrollBar(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    return XtCreateWidget(name, fyScrollBarWidgetClass, parent, args, numArgs);
}

void FyScrollBarRedisplay(Widget scrollBar)
{
    // The class check matters because drawMarks reads fields that only this record has.
    if (scrollBar && XtIsRealized(scrollBar) && XtIsSubclass(scrollBar, fyScrollBarWidgetClass))
        scrollBarExpose(scrollBar, nullptr, nullptr);
}
