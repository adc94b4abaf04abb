#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <Xm/ArrowB.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fy/FyScrollBar.h"
#include "ListKeys.h"
#include "ViewsTestSupport.h"
#include "vordix/widgets/RowButton.h"
#include "vordix/widgets/xList.h"

namespace {

// The client side of a list: rows are named by their client data; the test counts the row
// widgets that exist and remembers which row index each built widget showed.
struct Client {
    int live = 0;
    int built = 0;
    int maxLive = 0;
    int reused = 0;
    std::map<int, std::string> shownAt; // row index -> name, from the latest build
    std::vector<std::string> opened, closed, entered;
    bool withIcons = false;
    bool rowButtons = false; // texts are the navigator's row buttons
    int destroyedFocused = 0; // row widgets that still held the keyboard focus when destroyed
};
Client* client = nullptr;

Widget buildText(Widget parent, int row, void* data)
{
    const char* name = static_cast<const char*>(data);
    client->shownAt[row] = name;
    client->built++;
    client->live++;
    client->maxLive = std::max(client->maxLive, client->live);
    // Rows named "grey…" cannot be chosen.
    return XtVaCreateWidget(name,
                            client->rowButtons ? rowButtonWidgetClass : xmPushButtonWidgetClass,
                            parent, XmNsensitive, strncmp(name, "grey", 4) ? True : False, nullptr);
}

std::string labelOfRow(int, void* data)
{
    return static_cast<const char*>(data);
}

Widget buildIcon(Widget parent, int, void*)
{
    if (!client->withIcons)
        return nullptr;
    client->live++;
    return XtVaCreateWidget("icon", xmLabelWidgetClass, parent, XmNwidth, 20, XmNheight, 20,
                            XmNrecomputeSize, False, nullptr);
}

// Turns a row's button into another row's; refuses the rows named "keep", whose buttons the
// list must then destroy and build anew.
int reuseText(Widget w, int row, void* data, void* oldData)
{
    const char* name = static_cast<const char*>(data);
    if (!strcmp(name, "keep") || !strcmp(static_cast<const char*>(oldData), "keep"))
        return 0;
    client->reused++;
    client->shownAt[row] = name;
    xList::renameRowWidget(w, name);
    return 1;
}

void destroyRowWidget(Widget w, int, void*)
{
    client->live--;
    if (XmGetFocusWidget(w) == w)
        client->destroyedFocused++;
    XtDestroyWidget(w);
}

void openedRow(int, void* data)
{
    client->opened.push_back(static_cast<const char*>(data));
}
void closedRow(int, void* data)
{
    client->closed.push_back(static_cast<const char*>(data));
}
void enteredRow(Widget, int, void* data)
{
    client->entered.push_back(static_cast<const char*>(data));
}

struct Bar {
    int value, minimum, maximum, slider;
};

Bar barOf(Widget sb)
{
    Bar b = {};
    XtVaGetValues(sb, XmNvalue, &b.value, XmNminimum, &b.minimum, XmNmaximum, &b.maximum,
                  XmNsliderSize, &b.slider, nullptr);
    return b;
}

void scrollTo(Widget sb, int value, XEvent* event = nullptr, int reason = XmCR_VALUE_CHANGED)
{
    XmScrollBarCallbackStruct cbs = {};
    cbs.reason = reason;
    cbs.event = event;
    cbs.value = value;
    XtCallCallbacks(sb, reason == XmCR_DRAG ? XmNdragCallback : XmNvalueChangedCallback, &cbs);
}

// Arrow buttons on screen in the drawing area, top to bottom.
std::vector<Widget> shownArrows(Widget draw)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(draw, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    std::vector<Widget> arrows;
    for (Cardinal i = 0; i < n; i++)
        if (XmIsArrowButton(children[i]) && XtIsManaged(children[i]) &&
            children[i]->core.mapped_when_managed)
            arrows.push_back(children[i]);
    std::sort(arrows.begin(), arrows.end(),
              [](Widget a, Widget b) { return a->core.y < b->core.y; });
    return arrows;
}

// Names of the rows whose text is on screen, top to bottom.
std::vector<std::string> shownRows(Widget draw)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(draw, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    std::vector<Widget> texts;
    for (Cardinal i = 0; i < n; i++)
        if (XmIsPushButton(children[i]) && XtIsManaged(children[i]) &&
            !children[i]->core.being_destroyed)
            texts.push_back(children[i]);
    std::sort(texts.begin(), texts.end(), [](Widget a, Widget b) { return a->core.y < b->core.y; });
    std::vector<std::string> names;
    for (Widget w : texts)
        names.push_back(XtName(w));
    return names;
}

class XListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = &state;
        shell = makeShell("xListShell", 300, 400);
    }
    void TearDown() override
    {
        delete list;
        XtDestroyWidget(shell);
        pumpPending();
        client = nullptr;
    }
    void makeList(int annotated = 0)
    {
        list = new xList("list", shell, annotated);
        list->setBuildCallbacks(buildIcon, buildText);
        list->setDestroyCallback(destroyRowWidget);
        list->setOpenRowCallback(openedRow);
        list->setCloseRowCallback(closedRow);
        list->setEnterCallback(enteredRow);
        list->show();
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(list->drawArea()));
    }
    int add(int parent, const char* name)
    {
        names.push_back(name);
        return list->addRow(parent, const_cast<char*>(name));
    }
    std::vector<std::string> names;
    Client state;
    Widget shell = nullptr;
    xList* list = nullptr;
};

TEST_F(XListTest, EmptyListShowsNothing)
{
    makeList();
    list->expose();
    Bar b = barOf(list->verticalScrollBar());
    EXPECT_EQ(0, b.value);
    EXPECT_EQ(0, b.minimum);
    EXPECT_EQ(1, b.maximum);
    EXPECT_EQ(1, b.slider);
    EXPECT_EQ(0, state.built);
    EXPECT_TRUE(shownRows(list->drawArea()).empty());
}

TEST_F(XListTest, RowsGoAfterTheirParentsSubtree)
{
    makeList();
    int a = add(0, "a");
    int b = add(0, "b");
    int a1 = add(a, "a1");
    add(a1, "a1x");
    add(a, "a2"); // after a1's subtree
    add(999, "orphan"); // no such parent: top level, at the end
    add(b, "b1");
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, a1);
    list->expose();
    EXPECT_EQ((std::vector<std::string> {"a", "a1", "a1x", "a2", "b", "b1", "orphan"}),
              shownRows(list->drawArea()));
}

TEST_F(XListTest, ClosingHidesTheSubtreeAndReopeningRestoresIt)
{
    makeList();
    int a = add(0, "a");
    int a1 = add(a, "a1");
    int a1x = add(a1, "a1x");
    int a2 = add(a, "a2");
    add(0, "b");
    list->closeRow(a1);
    list->closeRow(a);
    EXPECT_FALSE(list->isVisible(a1));
    EXPECT_FALSE(list->isVisible(a2));
    EXPECT_FALSE(list->isVisible(a1x));
    list->expose();
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), shownRows(list->drawArea()));
    EXPECT_EQ(2, barOf(list->verticalScrollBar()).maximum);

    list->openRow(a);
    list->expose();
    // a1 stays closed: its child stays hidden.
    EXPECT_EQ((std::vector<std::string> {"a", "a1", "a2", "b"}), shownRows(list->drawArea()));
    EXPECT_TRUE(list->isOpen(a));
    EXPECT_FALSE(list->isOpen(a1));
    EXPECT_FALSE(list->isVisible(a1x));
    EXPECT_EQ(4, barOf(list->verticalScrollBar()).maximum);
    EXPECT_EQ((std::vector<std::string> {"a1", "a"}), state.closed);
    EXPECT_EQ((std::vector<std::string> {"a"}), state.opened);
    // A handle that names no row is ignored.
    list->closeRow(77);
    EXPECT_EQ(0, list->isOpen(77));
    EXPECT_EQ(0, list->isVisible(77));
}

TEST_F(XListTest, ClosingAnAncestorOfTheTopRowMakesItTheTop)
{
    makeList();
    int p = add(0, "p");
    int c1 = add(p, "c1");
    for (int i = 0; i < 5; i++)
        add(c1, "deep");
    int c2 = add(p, "c2");
    for (int i = 0; i < 40; i++)
        add(0, "tail");
    list->closeRow(c1);
    list->scrollTo(c2); // index 7, far beyond p + visible descendants (2)
    list->closeRow(p);
    list->expose();
    std::vector<std::string> rows = shownRows(list->drawArea());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ("p", rows[0]);
}

TEST_F(XListTest, ScrollToMakesTheRowTheTop)
{
    makeList();
    int first = 0;
    for (int i = 0; i < 100; i++) {
        int h = add(0, "r");
        if (!first)
            first = h;
    }
    int mid = 50;
    list->scrollTo(mid);
    EXPECT_EQ(49, barOf(list->verticalScrollBar()).value);
    EXPECT_TRUE(list->isDrawn(mid));
    EXPECT_FALSE(list->isDrawn(first));
    list->scrollTo(first);
    EXPECT_EQ(0, barOf(list->verticalScrollBar()).value);
    EXPECT_TRUE(list->isDrawn(first));
    EXPECT_FALSE(list->isDrawn(mid));
}

TEST_F(XListTest, ArrowOnTheThirdLineTogglesTheThirdVisibleRow)
{
    makeList();
    static const char* const rowNames[] = {"r0", "r1", "r2", "r3", "r4"};
    std::vector<int> h;
    for (const char* n : rowNames) {
        h.push_back(add(0, n));
        add(h.back(), "child");
        list->closeRow(h.back());
    }
    for (int i = 0; i < 30; i++) { // enough rows below for r1 to stay on top
        const char* n = "more";
        h.push_back(add(0, n));
        add(h.back(), "child");
        list->closeRow(h.back());
    }
    list->scrollTo(h[1]);
    std::vector<Widget> arrows = shownArrows(list->drawArea());
    ASSERT_GE(arrows.size(), 4u);
    XmAnyCallbackStruct cbs = {XmCR_ACTIVATE, nullptr};
    XtCallCallbacks(arrows[2], XmNactivateCallback, &cbs);
    EXPECT_TRUE(list->isOpen(h[3]));
    EXPECT_FALSE(list->isOpen(h[2]));
    std::vector<std::string> rows = shownRows(list->drawArea());
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ((std::vector<std::string> {"r1", "r2", "r3", "child", "r4"}),
              std::vector<std::string>(rows.begin(), rows.begin() + 5));
    unsigned char direction = 0;
    XtVaGetValues(arrows[2], XmNarrowDirection, &direction, nullptr);
    EXPECT_EQ(XmARROW_DOWN, direction);
    XtCallCallbacks(arrows[2], XmNactivateCallback, &cbs);
    EXPECT_FALSE(list->isOpen(h[3]));
}

TEST_F(XListTest, DragMotionIsHandledAtMostOncePer300ms)
{
    makeList();
    for (int i = 0; i < 200; i++)
        add(0, "r");
    list->expose();
    std::vector<int> values;
    for (int k = 0; k < 7; k++) {
        XEvent motion = {};
        motion.type = MotionNotify;
        motion.xmotion.time = static_cast<Time>(100000 + 100 * k);
        scrollTo(list->verticalScrollBar(), k + 1, &motion, XmCR_DRAG);
        values.push_back(barOf(list->verticalScrollBar()).value);
    }
    EXPECT_EQ((std::vector<int> {1, 1, 1, 4, 4, 4, 7}), values);
    // Any other event forgets the time: the next motion is handled at once.
    scrollTo(list->verticalScrollBar(), 20);
    XEvent motion = {};
    motion.type = MotionNotify;
    motion.xmotion.time = static_cast<Time>(100000 + 650);
    scrollTo(list->verticalScrollBar(), 30, &motion, XmCR_DRAG);
    EXPECT_EQ(30, barOf(list->verticalScrollBar()).value);
}

TEST_F(XListTest, HorizontalBarOnlyWhenTheTextsReachTheEdge)
{
    struct Case {
        const char* name;
        bool wide;
    } cases[] = {
        {"short", false},
        {"a_very_long_row_name_that_runs_well_past_the_right_edge_of_the_list_area", true},
    };
    makeList();
    for (const Case& c : cases) {
        list->reset();
        add(0, c.name);
        list->expose();
        EXPECT_EQ(c.wide, static_cast<bool>(XtIsManaged(list->horizontalScrollBar()))) << c.name;
    }
}

TEST_F(XListTest, TenThousandRowsEndToEndWithBoundedWidgets)
{
    makeList();
    for (int i = 0; i < 10000; i++)
        add(0, "row");
    list->expose();
    Bar b = barOf(list->verticalScrollBar());
    EXPECT_EQ(10000, b.maximum);
    ASSERT_GT(b.slider, 1);
    const int lines = b.slider;
    for (int v = 0; v <= 10000 - lines; v += lines / 2) {
        scrollTo(list->verticalScrollBar(), v);
        ASSERT_EQ(v, barOf(list->verticalScrollBar()).value);
        // Every live row widget sits in the cache, whose size is bounded by the lines shown.
        ASSERT_LE(state.live, 4 * (lines + 2)) << "at " << v;
    }
    scrollTo(list->verticalScrollBar(), 10000);
    b = barOf(list->verticalScrollBar());
    EXPECT_EQ(10000 - lines, b.value);
    EXPECT_TRUE(list->isDrawn(10000));
    EXPECT_FALSE(list->isDrawn(1));
    EXPECT_LE(state.maxLive, 4 * (lines + 2));
    // The rows seen at the end are the last ones.
    EXPECT_GE(state.built, 10000);
}

// With a client that can reuse them, row buttons scrolled off show the rows scrolled on: the
// list builds only what fills the screen, the rows shown are the right ones under their own
// names, and a refused reuse destroys the button and builds another.
TEST_F(XListTest, ScrolledOffButtonsShowTheRowsScrolledOn)
{
    makeList();
    list->setReuseCallbacks(nullptr, reuseText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 2000; i++)
        rowNames.push_back(i % 97 == 5 ? "keep" : "row" + std::to_string(i));
    for (const std::string& name : rowNames)
        add(0, name.c_str());
    list->expose();
    const int lines = barOf(list->verticalScrollBar()).slider;
    ASSERT_GT(lines, 3);
    int pages = 0;
    for (int v = 0; v <= 2000 - lines; v += lines, pages++) {
        scrollTo(list->verticalScrollBar(), v);
        std::vector<std::string> want(rowNames.begin() + v, rowNames.begin() + v + lines);
        std::vector<std::string> shown = shownRows(list->drawArea());
        shown.resize(std::min(shown.size(), want.size()));
        ASSERT_EQ(want, shown) << "at " << v;
    }
    EXPECT_GT(state.reused, (pages - 2) * (lines - 2));
    // Built: the first screen, and a button again for each row that refused.
    EXPECT_LE(state.built, 2 * lines + 2 * (2000 / 97 + 1));
    EXPECT_LE(state.maxLive, 4 * (lines + 2));
}

// Turns a row's button into another row's by giving it the row's name as its text, as the
// result lists do.
int relabelText(Widget w, int row, void* data, void*)
{
    const char* name = static_cast<const char*>(data);
    client->reused++;
    client->shownAt[row] = name;
    xList::renameRowWidget(w, name);
    XmString label = XmStringCreateLocalized(const_cast<char*>(name));
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
    return 1;
}

// A reused row button given a text wider than the list area shows all of it from its start:
// the drawing area refuses children wider than itself, and a centred label kept at the
// refused width showed the middle of its text, the start cut off.
TEST_F(XListTest, AReusedRowButtonTakesTheWidthOfItsNewText)
{
    makeList();
    list->setReuseCallbacks(nullptr, relabelText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 200; i++)
        rowNames.push_back(i < 100 ? "row" + std::to_string(i)
                                   : "row" + std::to_string(i) +
                                         "_with_a_text_that_runs_well_past_the_right_edge_of_the_"
                                         "list_area_and_further");
    for (const std::string& name : rowNames)
        add(0, name.c_str());
    list->expose();
    scrollTo(list->verticalScrollBar(), 150);
    ASSERT_GT(state.reused, 0);
    int checked = 0;
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) {
        Widget w = children[i];
        if (!XmIsPushButton(w) || !XtIsManaged(w))
            continue;
        XtWidgetGeometry preferred = {};
        XtQueryGeometry(w, nullptr, &preferred);
        EXPECT_GE(w->core.width, preferred.width) << XtName(w);
        checked++;
    }
    EXPECT_GT(checked, 3);
}

// The window of a row button as the server has it.
std::vector<char> windowPixels(Widget w)
{
    XImage* image = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, w->core.width, w->core.height,
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) *
                                                            static_cast<size_t>(image->height));
    XDestroyImage(image);
    return pixels;
}

// After a page or a line, every row button on screen shows its new text as a whole exposure
// of its window draws it, those the list draws itself included.
TEST_F(XListTest, RowButtonsRelabelledByAPageDrawTheirNewText)
{
    state.rowButtons = true;
    makeList();
    list->setReuseCallbacks(nullptr, relabelText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 100; i++)
        rowNames.push_back("row " + std::to_string(i) +
                           std::string(static_cast<size_t>(i % 7), 'W'));
    for (const std::string& name : rowNames)
        add(0, name.c_str());
    list->expose();
    pumpPending();
    int page = barOf(list->verticalScrollBar()).slider;
    for (int top : {page, page + 1, page + 2, page + 1, 3 * page + 1}) {
        scrollTo(list->verticalScrollBar(), top);
        XSync(XtDisplay(shell), False);
        pumpPending();
        std::vector<Widget> rows;
        for (const std::string& name : shownRows(list->drawArea()))
            rows.push_back(XtNameToWidget(list->drawArea(), name.c_str()));
        ASSERT_GT(rows.size(), 3u);
        EXPECT_EQ(rowNames[static_cast<size_t>(top)], XtName(rows.front()));
        std::vector<std::vector<char>> shown;
        for (Widget w : rows) {
            ASSERT_TRUE(w && XtIsRealized(w));
            shown.push_back(windowPixels(w));
            XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
        }
        XSync(XtDisplay(shell), False);
        pumpPending();
        for (size_t i = 0; i < rows.size(); i++)
            EXPECT_TRUE(shown[i] == windowPixels(rows[i])) << XtName(rows[i]);
    }
}

// A focused row button goes without the focus, whether its row scrolls off onto a row its
// button cannot show (destroyed and built anew) or the list is reset.
TEST_F(XListTest, AFocusedRowButtonHandsTheFocusOnBeforeItGoes)
{
    makeList();
    list->setReuseCallbacks(nullptr, reuseText);
    add(0, "keep");
    for (int i = 1; i < 200; i++)
        names.push_back("row" + std::to_string(i));
    for (size_t i = 1; i < names.size(); i++)
        list->addRow(0, const_cast<char*>(names[i].c_str()));
    list->expose();
    for (int round = 0; round < 2; round++) {
        Widget keep = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            for (Widget w : {XtNameToWidget(list->drawArea(), "keep")})
                keep = w && XtIsManaged(w) && !w->core.being_destroyed ? w : nullptr;
            return keep && waitViewable(keep);
        }));
        ASSERT_TRUE(XmProcessTraversal(keep, XmTRAVERSE_CURRENT));
        ASSERT_EQ(XmGetFocusWidget(keep), keep);
        if (round == 0) {
            scrollTo(list->verticalScrollBar(), barOf(list->verticalScrollBar()).slider);
            EXPECT_EQ(XtNameToWidget(list->drawArea(), "keep"), nullptr);
            scrollTo(list->verticalScrollBar(), 0);
        } else {
            list->reset();
        }
        pumpPending();
        EXPECT_EQ(state.destroyedFocused, 0) << "round " << round;
    }
}

// Scrolls step from the top shown before, forwards and backwards across closed subtrees at
// several depths; each must show the same row as counting visible rows from the first.
TEST_F(XListTest, ScrollsAcrossClosedSubtreesShowTheCountedRow)
{
    makeList();
    std::vector<int> visible; // handles in the order shown
    for (int t = 0; t < 40; t++) {
        int top = add(0, "top");
        visible.push_back(top);
        bool topClosed = t % 3 == 1;
        for (int c = 0; c < 4; c++) {
            int child = add(top, "child");
            bool childClosed = c % 2 == 0;
            if (!topClosed)
                visible.push_back(child);
            for (int g = 0; g < 3; g++) {
                int grand = add(child, "grand");
                if (!topClosed && !childClosed)
                    visible.push_back(grand);
            }
            if (childClosed)
                list->closeRow(child);
        }
        if (topClosed)
            list->closeRow(top);
    }
    list->expose();
    Bar b = barOf(list->verticalScrollBar());
    ASSERT_EQ((int)visible.size(), b.maximum);
    const int last = b.maximum - b.slider;
    for (int v : {5, 6, 40, 39, 12, 90, last, last - 1, 3, 0, 77, 76, 1}) {
        scrollTo(list->verticalScrollBar(), v);
        EXPECT_TRUE(list->isDrawn(visible[v])) << "at " << v;
        if (v > 0) {
            EXPECT_FALSE(list->isDrawn(visible[v - 1])) << "at " << v;
        }
    }
}

TEST_F(XListTest, HorizontalScrollMovesTheRowsLeft)
{
    makeList();
    add(0, "a_very_long_row_name_that_runs_well_past_the_right_edge_of_the_list_area");
    list->expose();
    Widget row =
        XtNameToWidget(list->drawArea(),
                       "a_very_long_row_name_that_runs_well_past_the_right_edge_of_the_list_area");
    ASSERT_NE(nullptr, row);
    Position before = row->core.x;
    scrollTo(list->horizontalScrollBar(), 40);
    EXPECT_EQ(before - 40, row->core.x);
    EXPECT_EQ(40, barOf(list->horizontalScrollBar()).value);
}

// The horizontal bar spans the rows on screen, whatever rows were laid out before: a long row
// seen only while the window was large, or scrolled past, leaves no bar (which would take a
// row's line) and no sideways offset behind. A long row on the line that the bar covers keeps
// the bar, rather than showing and hiding it by turns.
TEST_F(XListTest, HorizontalBarFollowsTheRowsOnScreen)
{
    const char* longName =
        "a_very_long_row_name_that_runs_well_past_the_right_edge_of_the_list_area";
    struct Case {
        const char* what;
        int longRow; // the row with the long name, -1 for the one on the last line shown
        bool widen; // the window is made large and restored
        int scrollSideways; // the rows are scrolled this far left first
        int scrollDown; // then the top row becomes this one
        bool bar; // the horizontal bar shows at the end
    } cases[] = {
        {"widened and restored", 30, true, 0, 0, false},
        {"scrolled past", 2, false, 40, 30, false},
        {"on the line the bar covers", -1, false, 0, 0, true},
    };
    Display* dpy = XtDisplay(shell);
    auto resize = [&](int width, int height) {
        XResizeWindow(dpy, XtWindow(shell), static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        ASSERT_TRUE(pumpUntil(
            [&] { return shell->core.width == width && shell->core.height == height; }, 5000));
        pumpPending();
    };
    auto fill = [&](int longRow) {
        list->reset();
        for (int i = 0; i < 60; i++)
            add(0, i == longRow ? longName : "row");
        list->expose();
        pumpPending();
    };
    makeList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(-1);
        ASSERT_FALSE(XtIsManaged(list->horizontalScrollBar()));
        Dimension fullHeight = list->drawArea()->core.height;
        int lines = static_cast<int>(shownRows(list->drawArea()).size());
        // The last line, partly shown, is the only one that the bar covers.
        fill(c.longRow >= 0 ? c.longRow : lines - 1);
        if (c.widen) {
            resize(3000, 2000);
            resize(300, 400);
        }
        if (c.scrollSideways) {
            scrollTo(list->horizontalScrollBar(), c.scrollSideways);
            scrollTo(list->verticalScrollBar(), c.scrollDown);
            pumpPending();
        }
        EXPECT_EQ(c.bar, static_cast<bool>(XtIsManaged(list->horizontalScrollBar())));
        if (c.bar)
            continue;
        EXPECT_EQ(fullHeight, list->drawArea()->core.height);
        EXPECT_EQ(lines, static_cast<int>(shownRows(list->drawArea()).size()));
        // Every text starts where it does when the list was never scrolled sideways.
        WidgetList children = nullptr;
        Cardinal n = 0;
        XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; i++) {
            if (!XmIsPushButton(children[i]) || !XtIsManaged(children[i]))
                continue;
            EXPECT_EQ(10 + 15 + 3, children[i]->core.x) << XtName(children[i]);
        }
    }
}

// The shown arrows by the name of the row on their line (the row whose text has its middle).
std::map<std::string, Widget> arrowsByRow(Widget draw)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(draw, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    auto middle = [](Widget w) { return w->core.y + w->core.height / 2; };
    std::map<std::string, Widget> byRow;
    for (Widget arrow : shownArrows(draw)) {
        std::string row = "(none)";
        for (Cardinal i = 0; i < n; i++)
            if (XmIsPushButton(children[i]) && XtIsManaged(children[i]) &&
                std::abs(middle(children[i]) - middle(arrow)) <= 1)
                row = XtName(children[i]);
        byRow[row] = arrow;
    }
    return byRow;
}

// Scrolling moves the arrows of the rows that stay with them, gives the rows scrolled on the
// arrows no longer needed, and shows or hides arrows only as their number changes.
TEST_F(XListTest, ArrowsGoWithTheirRowsAndAreShownAgainOnlyWhenMoreAreNeeded)
{
    makeList();
    list->setReuseCallbacks(nullptr, reuseText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 200; i++)
        rowNames.push_back("p" + std::to_string(i));
    for (int i = 0; i < 200; i++)
        rowNames.push_back("c" + std::to_string(i));
    std::set<std::string> withChild;
    for (int i = 0; i < 200; i++) {
        int p = add(0, rowNames[static_cast<size_t>(i)].c_str());
        if (i % 3 != 2) {
            add(p, rowNames[static_cast<size_t>(200 + i)].c_str());
            withChild.insert(rowNames[static_cast<size_t>(i)]);
        }
    }
    list->expose();
    const int lines = barOf(list->verticalScrollBar()).slider;
    ASSERT_GT(lines, 4);
    std::map<std::string, Widget> before = arrowsByRow(list->drawArea());
    for (int v : {1, 2, 1, 0, lines + 1, 2 * lines, 2 * lines + 1, 3, 40, 39}) {
        scrollTo(list->verticalScrollBar(), v);
        std::map<std::string, Widget> after = arrowsByRow(list->drawArea());
        std::set<std::string> parentsShown;
        for (const std::string& row : shownRows(list->drawArea()))
            if (withChild.count(row))
                parentsShown.insert(row);
        std::set<std::string> arrowRows;
        std::set<Widget> wasShown, newlyShown;
        for (const auto& entry : before)
            wasShown.insert(entry.second);
        for (const auto& entry : after) {
            arrowRows.insert(entry.first);
            auto kept = before.find(entry.first);
            if (kept != before.end()) {
                EXPECT_EQ(kept->second, entry.second) << entry.first << " at " << v;
            }
            if (!wasShown.count(entry.second))
                newlyShown.insert(entry.second);
        }
        EXPECT_EQ(parentsShown, arrowRows) << "at " << v;
        size_t grown = after.size() > before.size() ? after.size() - before.size() : 0;
        EXPECT_EQ(grown, newlyShown.size()) << "at " << v;
        before = after;
    }
}

// Scrolling with a row focused leaves the server only the rows' own work: the drawing area
// draws nothing of its own, so the strips that moving rows uncover send it no exposures, and
// the focused row stands above the other rows, as the toolkit checks at every change of the
// rows that it is still in view, asking the server about each window stacked above it.
TEST_F(XListTest, ScrollsSendTheAreaNoExposuresAndKeepTheFocusedRowOnTop)
{
    makeList();
    list->setReuseCallbacks(nullptr, reuseText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 300; i++)
        rowNames.push_back("r" + std::to_string(i));
    for (int i = 0; i < 300; i++)
        add(i % 10 ? (i / 10) * 10 + 1 : 0, rowNames[static_cast<size_t>(i)].c_str());
    list->expose();
    const int lines = barOf(list->verticalScrollBar()).slider;
    ASSERT_GT(lines, 4);
    Widget draw = list->drawArea();
    Display* dpy = XtDisplay(draw);
    std::vector<std::string> shown = shownRows(draw);
    ASSERT_FALSE(shown.empty());
    Widget first = XtNameToWidget(draw, shown.front().c_str());
    ASSERT_TRUE(first && XmProcessTraversal(first, XmTRAVERSE_CURRENT));
    pumpPending();
    std::vector<int> values;
    for (int v = 1; v <= 12; v++)
        values.push_back(v);
    for (int v = 12 + lines; v < 300 - lines; v += lines)
        values.push_back(v);
    for (int v : values) {
        scrollTo(list->verticalScrollBar(), v);
        XSync(dpy, False);
        int exposures = 0;
        XEvent event;
        while (XCheckTypedWindowEvent(dpy, XtWindow(draw), Expose, &event))
            exposures++;
        EXPECT_EQ(0, exposures) << "at " << v;
        Widget focused = XmGetFocusWidget(draw);
        ASSERT_TRUE(focused && XtParent(focused) == draw) << "at " << v;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ASSERT_TRUE(XQueryTree(dpy, XtWindow(draw), &root, &parent, &children, &count));
        Window top = count ? children[count - 1] : None;
        XFree(children);
        EXPECT_EQ(XtWindow(focused), top) << XtName(focused) << " at " << v;
        pumpPending();
    }
}

// Rows scrolled by lines or by pages are moved and relabelled without the server sending them
// anything back: no move is reported to a row, and no row waits for an exposure to be drawn.
TEST_F(XListTest, ScrollsSendTheRowsNoEvents)
{
    state.rowButtons = true;
    makeList();
    list->setReuseCallbacks(nullptr, relabelText);
    std::vector<std::string> rowNames;
    for (int i = 0; i < 300; i++)
        rowNames.push_back("r" + std::to_string(i) + std::string(static_cast<size_t>(i % 5), 'W'));
    for (const std::string& name : rowNames)
        add(0, name.c_str());
    list->expose();
    Widget draw = list->drawArea();
    Display* dpy = XtDisplay(draw);
    XSync(dpy, False);
    pumpPending();
    const int page = barOf(list->verticalScrollBar()).slider;
    ASSERT_GT(page, 4);
    for (int v : {1, 2, 3, 2, 1, page + 1, 2 * page + 1, page + 1, 2 * page + 2}) {
        scrollTo(list->verticalScrollBar(), v);
        XSync(dpy, False);
        std::map<int, int> events;
        for (const std::string& name : shownRows(draw)) {
            Widget row = XtNameToWidget(draw, name.c_str());
            ASSERT_TRUE(row && XtIsRealized(row)) << name;
            XEvent event;
            while (
                XCheckWindowEvent(dpy, XtWindow(row), StructureNotifyMask | ExposureMask, &event))
                events[event.type]++;
        }
        EXPECT_EQ(0, events[ConfigureNotify]) << "at " << v;
        EXPECT_EQ(0, events[Expose]) << "at " << v;
        pumpPending();
    }
}

TEST_F(XListTest, OutlineOffShowsNoArrows)
{
    makeList();
    list->outline(0);
    int p = add(0, "p");
    add(p, "c");
    list->expose();
    EXPECT_TRUE(shownArrows(list->drawArea()).empty());
    list->outline(1);
    list->expose();
    EXPECT_EQ(1u, shownArrows(list->drawArea()).size());
}

TEST_F(XListTest, ResetDisposesOfEveryRowWidget)
{
    state.withIcons = true;
    makeList();
    for (int i = 0; i < 30; i++)
        add(0, "r");
    list->expose();
    EXPECT_GT(state.live, 0);
    list->reset();
    EXPECT_EQ(0, state.live);
    list->expose();
    EXPECT_EQ(1, barOf(list->verticalScrollBar()).maximum);
    EXPECT_EQ(1, add(0, "again"));
}

TEST_F(XListTest, EnterOnARowWidgetReachesTheClient)
{
    makeList();
    add(0, "first");
    add(0, "second");
    list->expose();
    ASSERT_TRUE(pumpUntil([this] {
        std::vector<std::string> r = shownRows(list->drawArea());
        return r.size() == 2;
    }));
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    Widget second = nullptr;
    for (Cardinal i = 0; i < n; i++)
        if (!strcmp(XtName(children[i]), "second"))
            second = children[i];
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(waitViewable(second));
    sendCrossing(second, EnterNotify);
    ASSERT_TRUE(pumpUntil([this] { return !state.entered.empty(); }));
    EXPECT_EQ("second", state.entered[0]);
}

TEST_F(XListTest, MarksFillTheirRowsShareOfTheTrough)
{
    makeList(1);
    Display* dpy = XtDisplay(list->drawArea());
    XColor shown, exact;
    XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "red", &shown, &exact);
    EXPECT_EQ(0, list->newAnnotation(shown.pixel));
    add(0, "first");
    int second = add(0, "second");
    int third = add(0, "third");
    list->annotateRow(second, 0);
    list->annotateRow(third, 0);
    list->removeAnnotation(third);
    list->expose();

    const int width = 10, height = 300;
    Pixmap trough = XCreatePixmap(dpy, XtWindow(list->drawArea()), width, height,
                                  DefaultDepth(dpy, DefaultScreen(dpy)));
    GC clear = XCreateGC(dpy, trough, 0, nullptr);
    XSetForeground(dpy, clear, BlackPixel(dpy, DefaultScreen(dpy)));
    XFillRectangle(dpy, trough, clear, 0, 0, width, height);
    FyTroughPixmapCallbackStruct cbs = {FyCR_TROUGH_PIXMAP, nullptr, trough, width, height, 3};
    XtCallCallbacks(list->verticalScrollBar(), FyNtroughPixmapCallback, &cbs);

    XImage* image = XGetImage(dpy, trough, 0, 0, width, height, AllPlanes, ZPixmap);
    struct Probe {
        int y;
        bool marked;
    } probes[] = {{0, false}, {99, false}, {100, true}, {199, true}, {200, false}, {299, false}};
    for (const Probe& p : probes) {
        EXPECT_EQ(p.marked, XGetPixel(image, 0, p.y) == shown.pixel) << p.y;
        EXPECT_EQ(p.marked, XGetPixel(image, width - 1, p.y) == shown.pixel) << p.y;
    }
    XDestroyImage(image);

    // Marked twice and unmarked once, the last marked row leaves the trough plain.
    list->annotateRow(second, 0);
    list->removeAnnotation(second);
    list->expose();
    XFillRectangle(dpy, trough, clear, 0, 0, width, height);
    XtCallCallbacks(list->verticalScrollBar(), FyNtroughPixmapCallback, &cbs);
    image = XGetImage(dpy, trough, 0, 0, width, height, AllPlanes, ZPixmap);
    for (const Probe& p : probes)
        EXPECT_NE(XGetPixel(image, 0, p.y), shown.pixel) << p.y;
    XDestroyImage(image);
    XFreeGC(dpy, clear);
    XFreePixmap(dpy, trough);
}

} // namespace

// Keys on a focused row reach every row as in a Motif list, past the rows on screen, over the
// rows of a closed subtree and over greyed rows.
TEST_F(XListTest, KeysOnARowReachEveryRow)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows; // "grey…" greyed; "+name" a child of the row before
        int closed; // the row closed, -1 none
    };
    std::vector<std::string> plain, mixed;
    for (int i = 0; i < 40; i++) {
        std::string name =
            std::string(1, static_cast<char>('a' + i % 20)) + "row" + std::to_string(i);
        plain.push_back(name);
        mixed.push_back(i == 0 || i == 17 ? "grey" + name : name);
        if (i == 10)
            for (int c = 0; c < 3; c++)
                mixed.push_back("+child" + std::to_string(c));
    }
    const Case cases[] = {{"forty rows", plain, -1}, {"greyed and hidden rows", mixed, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeList();
        list->setLabelCallback(labelOfRow);
        for (const std::string& row : c.rows)
            names.push_back(row[0] == '+' ? row.substr(1) : row);
        std::vector<int> handles;
        std::vector<std::string> reachable;
        for (size_t i = 0; i < names.size(); i++) {
            bool child = c.rows[i][0] == '+';
            int parent = child ? handles[static_cast<size_t>(c.closed)] : 0;
            handles.push_back(list->addRow(parent, const_cast<char*>(names[i].c_str())));
            if (!child && names[i].compare(0, 4, "grey"))
                reachable.push_back(names[i]);
        }
        if (c.closed >= 0)
            list->closeRow(handles[static_cast<size_t>(c.closed)]);
        list->expose();
        pumpPending();
        expectKeyboardReachesEveryRow(list, reachable);
        delete list;
        list = nullptr;
        names.clear();
    }
}
