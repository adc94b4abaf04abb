/*
 * Checks, by reading pixels back from the screen, that a scroll bar shows what a callback draws
 * into its trough pixmap, and that a derived shade differs from its background in the right
 * direction. The bar gets drawMarks as its callback with a Marks as client data: the test sets the
 * unit range and colour there, and the callback leaves the sizes it was given. A redisplay call
 * makes the bar ask for the marks again.
 */
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/ScrollBarP.h>

#include "platform/fy/FyLocatePixel.h"
#include "platform/fy/FyScrollBar.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSimpleWindow.h"
#include "WfTestSupport.h"

namespace {

struct Marks {
    Pixel pixel = 0;
    int calls = 0;
    int units = 0;
    Dimension width = 0, height = 0;
    int fromUnit = 50, toUnit = 60;
};

void drawMarks(Widget w, XtPointer clientData, XtPointer callData)
{
    Marks* m = static_cast<Marks*>(clientData);
    auto* cbs = static_cast<FyTroughPixmapCallbackStruct*>(callData);
    ++m->calls;
    m->units = cbs->units;
    m->width = cbs->width;
    m->height = cbs->height;
    XGCValues v;
    v.foreground = m->pixel;
    GC gc = XCreateGC(XtDisplay(w), cbs->pixmap, GCForeground, &v);
    // Multiplying first keeps the integer division from losing the position: with 100 units and a
    // height of 280, units 50 to 60 give rows 140 up to, not including, 168. Computing 50 / 100
    // first would give 0.
    int y0 = m->fromUnit * cbs->height / cbs->units;
    int y1 = m->toUnit * cbs->height / cbs->units;
    XFillRectangle(XtDisplay(w), cbs->pixmap, gc, 0, y0, cbs->width,
                   static_cast<unsigned>(y1 - y0));
    XFreeGC(XtDisplay(w), gc);
}

class BarWindow : public WfSimpleWindow {
public:
    BarWindow() : WfSimpleWindow("barWindow") { }
    Widget setUpInterface(Widget parent) override
    {
        Widget form = XtVaCreateWidget("barForm", xmFormWidgetClass, parent, XmNwidth, 60,
                                       XmNheight, 320, nullptr);
        Arg args[6];
        XtSetArg(args[0], XmNorientation, XmVERTICAL);
        XtSetArg(args[1], XmNminimum, 0);
        // The range 0 to 100 is what the callback must see as 100 units. With value 0 and size 10
        // the slider covers the first tenth of the trough, clear of the marks.
        XtSetArg(args[2], XmNmaximum, 100);
        XtSetArg(args[3], XmNsliderSize, 10);
        XtSetArg(args[4], XmNvalue, 0);
        XtSetArg(args[5], XmNheight, 300);
        bar = FyCreateScrollBar(form, "vsb", args, 6);
        XtManageChild(bar);
        return form;
    }
    Widget bar = nullptr;
};

Pixel pixelAt(Widget w, int x, int y)
{
    // XGetImage on a window needs it to be viewable, so callers wait for that first.
    XImage* img = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return static_cast<Pixel>(-1);
    Pixel p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
}

} // namespace

TEST(FyScrollBar, DrawsTheTroughMarksAroundTheSlider)
{
    BarWindow window;
    window.build();
    Display* dpy = theApplication->display();
    XColor red, exact;
    ASSERT_TRUE(
        XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "red", &red, &exact));
    Marks marks;
    marks.pixel = red.pixel;
    // Added between build(), which makes the bar, and show(), so the callback is in place for the
    // first drawing.
    XtAddCallback(window.bar, FyNtroughPixmapCallback, drawMarks, &marks);
    window.show();
    ASSERT_TRUE(waitViewable(window.bar));
    FyScrollBarRedisplay(window.bar);
    XSync(dpy, False);
    ASSERT_GT(marks.calls, 0);
    EXPECT_EQ(marks.units, 100);

    XmScrollBarPart& s = reinterpret_cast<XmScrollBarWidget>(window.bar)->scrollBar;
    EXPECT_EQ(marks.width, s.slider_area_width);
    EXPECT_EQ(marks.height, s.slider_area_height);
    int x = s.slider_area_x + s.slider_area_width / 2;
    // Unit 55 lies in the middle of the marks at 50 to 60; unit 80 lies outside both them and the
    // slider.
    int markY = s.slider_area_y + 55 * s.slider_area_height / 100;
    int plainY = s.slider_area_y + 80 * s.slider_area_height / 100;
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(window.bar, x, markY) == red.pixel; }, 3000));
    EXPECT_EQ(pixelAt(window.bar, x, plainY), s.trough_color);

    // Marks follow a change: after a redisplay the old place is plain trough again.
    marks.fromUnit = 70;
    marks.toUnit = 90;
    FyScrollBarRedisplay(window.bar);
    XSync(dpy, False);
    // With the marks at 70 to 90, unit 80 is now covered and unit 55 is not, so the two sample
    // points trade colours.
    EXPECT_EQ(pixelAt(window.bar, x, plainY), red.pixel);
    EXPECT_EQ(pixelAt(window.bar, x, markY), s.trough_color);

    // The slider is never painted over: its middle keeps its own colour.
    int sliderY = s.slider_y + s.slider_height / 2;
    EXPECT_NE(pixelAt(window.bar, x, sliderY), red.pixel);
}

TEST(FyLocatePixel, GivesAStableLighterShade)
{
    Widget w = theApplication->baseWidget();
    Display* dpy = theApplication->display();
    Colormap cmap = w->core.colormap;
    XColor grey, exact;
    ASSERT_TRUE(XAllocNamedColor(dpy, cmap, "grey50", &grey, &exact));
    Pixel locate = FyGetLocatePixel(w, grey.pixel);
    EXPECT_EQ(FyGetLocatePixel(w, grey.pixel), locate);
    XColor shown;
    shown.pixel = locate;
    XQueryColor(dpy, cmap, &shown);
    // Grey is read back too, so that both sides of the comparison are what the server reports for
    // a pixel.
    XQueryColor(dpy, cmap, &grey);
    EXPECT_GT(shown.red, grey.red);
    EXPECT_GT(shown.green, grey.green);
    XColor white;
    ASSERT_TRUE(XAllocNamedColor(dpy, cmap, "white", &white, &exact));
    shown.pixel = FyGetLocatePixel(w, white.pixel);
    XQueryColor(dpy, cmap, &shown);
    EXPECT_LT(shown.red, 65535) << "a white background gets a darker shade";
}
