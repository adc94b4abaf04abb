// The paned container: layout when children are mapped and the pane resized, limits of the
// boundary drag, orientation changes and the separators.
#include <gtest/gtest.h>

#include <string>

#include "jqr/WidgetTestSupport.h"
#include "jqr/mgr/MgrForm.h"
#include "jqr/mgr/MgrPane.h"

namespace {

class PaneTest : public WidgetTest {
protected:
    // A stacked pane of 400 by 400 (the shell's size; the test screen is 480 high) with two
    // children of 200.
    void build(int margin = 0)
    {
        XtVaSetValues(shell, XmNwidth, 400, XmNheight, 400 + 2 * margin, nullptr);
        pane = new MgrPane("pane", pg, top, MGR_VERTICAL);
        XtVaSetValues(pane->widget, XmNmarginWidth, margin, XmNmarginHeight, margin, nullptr);
        a = child("a", 200);
        b = child("b", 200);
        pane->map();
        ASSERT_TRUE(show(b->widget));
        ASSERT_TRUE(pump([&] { return y(b) == 200 + 2 * margin; }));
        ASSERT_TRUE(settled(200, 200 - margin));
    }
    MgrForm* child(const char* name, int length)
    {
        MgrForm* form = new MgrForm(name, pg, pane);
        form->resize(400, length);
        form->map();
        return form;
    }
    static int y(WinObj* o) { return o->widget->core.y; }
    static int h(WinObj* o) { return o->widget->core.height; }
    bool settled(int first, int second)
    {
        return pump([&] { return h(a) == first && h(b) == second; });
    }
    // A press in the gap at v while the pointer is at pointerY: the drag ends at once (no
    // button is really held) where the pointer is.
    void dragTo(int v, int pointerY)
    {
        XWarpPointer(pg->display, None, XtWindow(pane->widget), 0, 0, 0, 0, 200, pointerY);
        sendButton(pane->widget, ButtonPress, Button1, 200, v, 0, nextTime());
    }

    MgrPane* pane = nullptr;
    MgrForm* a = nullptr;
    MgrForm* b = nullptr;
};

} // namespace

TEST_F(PaneTest, ABoundaryMovesWithinTheChildrensLimits)
{
    build();
    dragTo(200, 300);
    ASSERT_TRUE(settled(300, 100));
    EXPECT_EQ(y(b), 300);
    dragTo(300, 399); // as far down as possible: the child below keeps its 50
    ASSERT_TRUE(settled(350, 50));
    EXPECT_EQ(y(b), 350);
    dragTo(350, 0); // and up: the child above keeps its 50
    ASSERT_TRUE(settled(50, 350));
}

TEST_F(PaneTest, SetLimitsBoundTheDrag)
{
    build();
    pane->setChildMax(a, 250);
    dragTo(200, 380);
    ASSERT_TRUE(settled(250, 150));
    pane->setChildMin(b, 100);
    pane->setChildMax(a, -1);
    dragTo(250, 399);
    ASSERT_TRUE(settled(300, 100));
    dragTo(150, 0); // inside a child: nothing happens
    pumpPending();
    EXPECT_EQ(h(a), 300);
}

TEST_F(PaneTest, AMappedChildTakesItsRoomFromTheFirstChild)
{
    build();
    MgrForm* c = child("c", 150);
    ASSERT_TRUE(pump([&] { return h(a) == 50 && y(c) == 250; }));
    EXPECT_EQ(y(b), 50);
    EXPECT_EQ(h(b), 200);
    EXPECT_EQ(h(c), 150);
}

TEST_F(PaneTest, TheLastChildTakesUpAResize)
{
    build();
    XtVaSetValues(shell, XmNheight, 450, nullptr);
    ASSERT_TRUE(settled(200, 250));
    XtVaSetValues(shell, XmNheight, 300, nullptr);
    ASSERT_TRUE(settled(200, 100));
}

// A pane made smaller than its first child squeezes it; made larger again, the first child
// gets back the length it had rather than staying squeezed while the last takes all the room.
TEST_F(PaneTest, ChildrenSqueezedByATinyPaneGetTheirLengthBack)
{
    build();
    for (int height : {120, 1}) {
        SCOPED_TRACE(height);
        XtVaSetValues(shell, XmNheight, height, nullptr);
        ASSERT_TRUE(pump([&] { return h(a) <= height; })) << h(a);
        XtVaSetValues(shell, XmNheight, 400, nullptr);
        ASSERT_TRUE(settled(200, 200)) << h(a) << " " << h(b);
        EXPECT_EQ(y(b), 200);
    }
}

// The pane lays its children out again as soon as one goes: no strip is left blank.
TEST_F(PaneTest, ADestroyedChildLeavesNoGap)
{
    build();
    delete a;
    a = nullptr;
    ASSERT_TRUE(pump([&] { return y(b) == 0 && h(b) == 400; })) << y(b) << " " << h(b);
    XtVaSetValues(shell, XmNheight, 420, nullptr);
    ASSERT_TRUE(pump([&] { return y(b) == 0 && h(b) == 420; })) << y(b) << " " << h(b);
    EXPECT_EQ(pane->count, 2);
}

TEST_F(PaneTest, TurningThePaneHalvesTheChildrenAndLaysThemSideBySide)
{
    build();
    pane->resetOrientation(MGR_VERTICAL);
    pumpPending();
    EXPECT_EQ(h(a), 200);
    pane->resetOrientation(MGR_HORIZONTAL);
    ASSERT_TRUE(pump([&] { return b->widget->core.x == 200; }));
    EXPECT_EQ(a->widget->core.x, 0);
    EXPECT_EQ(a->widget->core.width, 200);
    EXPECT_EQ(b->widget->core.width, 200);
    EXPECT_EQ(h(a), 400);
}

TEST_F(PaneTest, SeparatorsAreDrawnInTheGaps)
{
    build(10);
    // a at 10..210, b at 220..410: the groove is at 214 (dark) and 215 (light).
    EXPECT_EQ(y(a), 10);
    ASSERT_TRUE(pump([&] { return pixelAt(pane->widget, 5, 214) == black(); }));
    EXPECT_EQ(pixelAt(pane->widget, 5, 215), white());
    EXPECT_NE(pixelAt(pane->widget, 5, 213), black());
}

TEST_F(PaneTest, ARealDragFollowsThePointerUntilRelease)
{
    build(10);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(pg->display, XtWindow(pane->widget), RootWindow(pg->display, pg->screen),
                          200, 215, &rootX, &rootY, &child);
    std::string x = std::to_string(rootX);
    DisplayProgram drag(context->screen.server.display(),
                        {"xdotool", "mousemove", x, std::to_string(rootY), "mousedown", "1",
                         "mousemove", x, std::to_string(rootY + 60), "mousemove", x,
                         std::to_string(rootY + 100), "mouseup", "1"});
    ASSERT_TRUE(pump([&] { return drag.finished() && h(a) == 300; })) << drag.output();
    EXPECT_EQ(y(b), 320);
    EXPECT_EQ(h(b), 90);
}
