// The scrolled drawing window: scroll-bar values, spring-back of unconfirmed scrolls, the
// programmatic scrolls, the canvas and its names, and moving the canvas's pixels.
#include <gtest/gtest.h>

#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <string>
#include <vector>

#include "jqr/WidgetTestSupport.h"
#include "jqr/mgr/MgrCanvas.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrPane.h"
#include "jqr/mgr/MgrSwin.h"

namespace {

// Drives a scrolled window and checks both of its ends: the scrolls its view is told about and the
// values its scroll bars hold. SwinTest builds a window with both bars for each test and registers
// onScroll with the fixture's View, which records each report and, if confirm is set, accepts it
// by calling _setValues. Scrolls come from a Motif action, from callback lists called directly, or
// from the window's own scroll methods. The remaining tests cover the canvas, a window without
// widgets, Motif's automatic scrolling and destruction through the parent.
struct Scroll {
    long orientation;
    int action;
    long value;
};

// A view: records every scroll, and confirms it when asked to.
struct View {
    std::vector<Scroll> scrolls;
    // Off by default, so a test starts with a view that ignores scrolls, and has to turn this on
    // to see a value stick.
    bool confirm = false;
};

void onScroll(Mgr* swin, void* data, long orientation, int action, long value)
{
    View* view = static_cast<View*>(data);
    view->scrolls.push_back({orientation, action, value});
    // Confirming happens inside the callback, before the window decides whether the slider goes
    // back. The -1 arguments leave the slider size, maximum and increment as they are.
    if (view->confirm)
        static_cast<MgrSwin*>(swin)->_setValues(orientation, value, -1, -1, -1);
}

int barValue(Widget bar)
{
    int value = -1;
    XtVaGetValues(bar, XmNvalue, &value, nullptr);
    return value;
}

int barResource(Widget bar, const char* name)
{
    int value = -1;
    XtVaGetValues(bar, name, &value, nullptr);
    return value;
}

class SwinTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the window needs the pg and top it provides.
        WidgetTest::SetUp();
        swin =
            new MgrSwin("view", pg, top, MGR_SWIN_HORIZONTAL | MGR_SWIN_VERTICAL | MGR_SWIN_DRAG);
        swin->addCallback(1, onScroll, &view);
    }
    // A page forward on the bar, as Motif does it for a click in the trough.
    void pageDown(Widget bar)
    {
        // Motif's action gets a minimal key event. The parameter "0" selects the vertical
        // direction, so this helper suits the vertical bar only. The action runs at once, and
        // callers can check the result without pumping events.
        XEvent ev = {};
        ev.xkey.type = KeyPress;
        ev.xkey.display = pg->display;
        String params[] = {(String) "0"};
        XtCallActionProc(bar, "PageDownOrRight", &ev, params, 1);
    }

    MgrSwin* swin = nullptr;
    View view;
};

} // namespace

TEST_F(SwinTest, NamesFollowTheCallersName)
{
    EXPECT_STREQ(XtName(swin->widget), "view_scrollwin");
    EXPECT_STREQ(XtName(swin->vScrollBar), "view_scrollbar");
    EXPECT_EQ(swin->canvas, nullptr);
    // The canvas is made on demand: registering for a canvas event creates it, even with a null
    // procedure. The cast selects the overload.
    swin->addCallback(MGR_KIND_EXPOSE, (MgrEventProc) nullptr, nullptr);
    ASSERT_NE(swin->canvas, nullptr);
    EXPECT_STREQ(XtName(swin->canvas->widget), "view_draw");
    MgrSwin toc("toc", pg, top, MGR_SWIN_VERTICAL);
    EXPECT_STREQ(XtName(toc.getCanvas(nullptr)->widget), "toc_draw");
    // A name too long for the widget names is cut, not written past the buffers.
    std::string longName(80, 'n');
    MgrSwin big(longName.c_str(), pg, top, MGR_SWIN_VERTICAL);
    std::string name = XtName(big.widget);
    // The caller's part of the name is shortened and the suffix stays whole, so the widgets can
    // still be told apart by their endings.
    EXPECT_EQ(name.size(), (size_t)MGR_SWIN_NAME_MAX);
    EXPECT_EQ(name.substr(name.size() - 10), "_scrollwin");
    std::string canvas = XtName(big.getCanvas(nullptr)->widget);
    EXPECT_LE(canvas.size(), (size_t)MGR_SWIN_NAME_MAX);
    EXPECT_EQ(canvas.substr(canvas.size() - 5), "_draw");
}

TEST_F(SwinTest, SetValuesKeepsTheValueInsideTheRange)
{
    Widget bar = swin->vScrollBar;
    swin->_setValues(MGR_VERTICAL, 5, 1, 10, -1);
    EXPECT_EQ(swin->lastValue, 5);
    // The highest value is the maximum less the slider, 40 - 10 = 30. At 50 the value is refused
    // and stays 5, while the new maximum and slider size are still taken.
    swin->_setValues(MGR_VERTICAL, 50, 10, 40, -1); // 50 is past 40 - 10
    EXPECT_EQ(barResource(bar, XmNmaximum), 40);
    EXPECT_EQ(barResource(bar, XmNsliderSize), 10);
    EXPECT_EQ(barValue(bar), 5);
    EXPECT_EQ(swin->lastValue, 5);
    swin->_setValues(MGR_VERTICAL, 0, 1, 10, 3);
    // A slider of 20 is cut to the maximum of 10, which leaves 0 as the only possible value.
    swin->_setValues(MGR_VERTICAL, -1, 20, -1, -1); // the slider cannot pass the maximum
    EXPECT_EQ(barResource(bar, XmNsliderSize), 10);
    EXPECT_EQ(barResource(bar, XmNincrement), 3);
    // The one increment argument sets both the line and the page step.
    EXPECT_EQ(barResource(bar, XmNpageIncrement), 3);
    swin->_setValues(MGR_HORIZONTAL, 7, 2, 20, -1);
    int x = -1, y = -1, width = -1, height = -1;
    // Each bar gives one axis of the view: its value is the origin and its slider size the extent.
    // So x is 7 and width 2, while height is the slider of 10 from above.
    swin->getView(&x, &y, &width, &height);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(swin->getCurrentValue(MGR_HORIZONTAL), 7);
}

TEST_F(SwinTest, AnUnconfirmedScrollSpringsBack)
{
    Widget bar = swin->vScrollBar;
    swin->map();
    ASSERT_TRUE(show(bar));
    // With a step of 5, a page forward from 20 asks for 25.
    swin->_setValues(MGR_VERTICAL, 20, 10, 100, 5);
    pageDown(bar);
    ASSERT_EQ(view.scrolls.size(), 1u);
    EXPECT_EQ(view.scrolls[0].orientation, MGR_VERTICAL);
    EXPECT_EQ(view.scrolls[0].action, MGR_SCROLL_PAGE_FORWARD);
    EXPECT_EQ(view.scrolls[0].value, 25);
    // The view heard of 25 but did not confirm it, so the bar is back at 20.
    EXPECT_EQ(barValue(bar), 20);
    view.confirm = true;
    // This page starts from 20 again, because the first one was undone, and so asks for the same
    // 25.
    pageDown(bar);
    EXPECT_EQ(barValue(bar), 25);
    EXPECT_EQ(swin->lastValue, 25);
}

TEST_F(SwinTest, DragsAreReportedWithoutSpringBack)
{
    Widget bar = swin->vScrollBar;
    swin->_setValues(MGR_VERTICAL, 20, 10, 100, 5);
    // Calling the callbacks by hand does not move the slider, so it is put at 50 first, as it
    // would be in a real drag.
    XtVaSetValues(bar, XmNvalue, 50, nullptr); // where Motif put the slider
    XmScrollBarCallbackStruct call = {};
    call.reason = XmCR_DRAG;
    call.value = 50;
    XtCallCallbacks(bar, XmNdragCallback, &call);
    ASSERT_EQ(view.scrolls.size(), 1u);
    EXPECT_EQ(view.scrolls[0].action, MGR_SCROLL_DRAG);
    EXPECT_EQ(view.scrolls[0].value, 50);
    // During a drag the slider must stay under the pointer, so it is not put back even though the
    // view confirmed nothing.
    EXPECT_EQ(barValue(bar), 50);
    // The release reports the jump; unconfirmed, the slider goes back.
    call.reason = XmCR_VALUE_CHANGED;
    XtCallCallbacks(bar, XmNvalueChangedCallback, &call);
    ASSERT_EQ(view.scrolls.size(), 2u);
    EXPECT_EQ(view.scrolls[1].action, MGR_SCROLL_JUMP);
    // The slider returns to 20, the last value given to _setValues, not to a position passed in
    // the drag.
    EXPECT_EQ(barValue(bar), 20);
}

TEST_F(SwinTest, ProgrammaticScrollsGoToTheViewOnly)
{
    swin->scrollDown();
    swin->lineScrollLeft();
    swin->scrollUp();
    swin->lineScrollDown();
    ASSERT_EQ(view.scrolls.size(), 4u);
    EXPECT_EQ(view.scrolls[0].orientation, MGR_VERTICAL);
    EXPECT_EQ(view.scrolls[0].action, MGR_SCROLL_PAGE_FORWARD);
    EXPECT_EQ(view.scrolls[1].orientation, MGR_HORIZONTAL);
    EXPECT_EQ(view.scrolls[1].action, MGR_SCROLL_LINE_BACK);
    EXPECT_EQ(view.scrolls[2].action, MGR_SCROLL_PAGE_BACK);
    EXPECT_EQ(view.scrolls[3].action, MGR_SCROLL_LINE_FORWARD);
    // These methods only ask: the report carries the value 0, and the view has to work out the
    // target from the action.
    EXPECT_EQ(view.scrolls[3].value, 0);
    // The cast picks the scroll overload of addCallback over the event one. A null procedure
    // empties the slot.
    swin->addCallback(1, (MgrScrollProc) nullptr, nullptr);
    swin->scrollDown(); // an empty slot: nothing happens
    swin->addCallback(0, onScroll, &view);
    swin->scrollDown(); // slot 0 is never called
    EXPECT_EQ(view.scrolls.size(), 4u);
    swin->removeScrollbars();
    // Without bars there is nothing to hold the values, so the call has no effect and the current
    // value reads 0.
    swin->_setValues(MGR_VERTICAL, 1, 1, 10, 1);
    EXPECT_EQ(swin->getCurrentValue(MGR_VERTICAL), 0);
}

TEST_F(SwinTest, ScrollViewMovesThePixelsAndClearsTheStrip)
{
    // The window is 20 larger each way than the drawing, so that the visible canvas covers the
    // full 200 by 150 checked below.
    swin->resize(220, 170);
    swin->setDrawingRectSize(200, 150);
    swin->setDrawingBackground("white");
    swin->map();
    ASSERT_TRUE(show(swin->canvas->widget));
    Widget canvas = swin->canvas->widget;
    // The scrolled window sizes its work area to the visible part.
    WinObj* drawing = nullptr;
    short x = -1, width = 0, height = 0;
    swin->getDrawingRect(&drawing, &x, nullptr, &width, &height);
    EXPECT_EQ(drawing, swin->canvas);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(width, canvas->core.width);
    EXPECT_EQ(height, canvas->core.height);
    ASSERT_GE(width, 200);
    ASSERT_GE(height, 150);
    Display* d = pg->display;
    XSetForeground(d, pg->gc, black());
    // A black band over rows 0 to 9 is the mark whose movement the pixel checks follow.
    XFillRectangle(d, XtWindow(canvas), pg->gc, 0, 0, 200, 10);
    // A scroll by nothing must leave the picture alone rather than clear it.
    swin->scrollView(0, 0, 200, 150);
    XSync(d, False);
    EXPECT_EQ(pixelAt(canvas, 50, 5), black());
    // Moving down by 20 puts the band at rows 20 to 29. Row 5 lies in the strip uncovered at the
    // top and is cleared to the background, and row 35 is below the band.
    swin->scrollView(0, 20, 200, 150);
    XSync(d, False);
    EXPECT_EQ(pixelAt(canvas, 50, 5), white());
    EXPECT_EQ(pixelAt(canvas, 50, 25), black());
    EXPECT_EQ(pixelAt(canvas, 50, 35), white());
    // Moving left by 30 uncovers columns 170 to 199, so column 185 is white while column 50 still
    // shows the band.
    swin->scrollView(-30, 0, 200, 150);
    XSync(d, False);
    EXPECT_EQ(pixelAt(canvas, 50, 25), black());
    EXPECT_EQ(pixelAt(canvas, 185, 25), white());
    swin->scrollView(0, -500, 200, 150); // more than the height: everything is cleared
    XSync(d, False);
    EXPECT_EQ(pixelAt(canvas, 50, 25), white());
}

TEST_F(SwinTest, AWindowWithoutWidgetsDoesNothing)
{
    MgrSwin bare(pg);
    EXPECT_EQ(bare.getCanvas(nullptr), nullptr);
    bare.addCallback(MGR_KIND_KEY, (MgrEventProc) nullptr, nullptr);
    bare.scrollView(1, 1, 10, 10);
    bare._setValues(MGR_VERTICAL, 1, 1, 1, 1);
    // Starting at 5 shows that getView really writes 0 instead of leaving the variable alone. The
    // null pointers stand for values the caller does not want.
    int x = 5;
    bare.getView(&x, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 0);
    _MgrEvent event = {};
    EXPECT_EQ(bare.getMouse(&event), 0);
}

TEST_F(SwinTest, AutomaticScrollingUsesMotifsBars)
{
    MgrSwin automatic("auto", pg, top, MGR_SWIN_AUTOMATIC);
    ASSERT_NE(automatic.vScrollBar, nullptr);
    ASSERT_NE(automatic.hScrollBar, nullptr);
    // Without MGR_SWIN_DRAG Motif scrolls only when the slider is let go.
    EXPECT_EQ(XtHasCallbacks(automatic.vScrollBar, XmNdragCallback), XtCallbackHasNone);
    // XmNscrollingPolicy is an unsigned char resource, so the variable has to be of that type.
    unsigned char policy = 0;
    XtVaGetValues(automatic.widget, XmNscrollingPolicy, &policy, nullptr);
    EXPECT_EQ(policy, XmAUTOMATIC);
}

TEST_F(SwinTest, ViewsGoWithTheirParentsWidgets)
{
    MgrForm* form = new MgrForm("form", pg, top);
    MgrSwin* inner = new MgrSwin("inner", pg, form, MGR_SWIN_VERTICAL);
    // Registering the event creates the canvas, which the test waits for below and which must go
    // with the form too.
    inner->addCallback(MGR_KIND_EXPOSE, (MgrEventProc) nullptr, nullptr);
    MgrPane* pane = new MgrPane("pane", pg, form, MGR_VERTICAL);
    // The pointers are dropped on purpose: the children belong to their parents and are not
    // deleted separately.
    new MgrForm("one", pg, pane);
    new MgrForm("two", pg, pane);
    form->map();
    inner->map();
    pane->map();
    ASSERT_TRUE(show(inner->canvas->widget));
    delete form; // the scrolled window, its canvas, the pane and its children all go
    // Events still queued for the destroyed widgets are handled here, so a handler that reaches
    // for a deleted object would run within this test.
    pumpPending();
}
