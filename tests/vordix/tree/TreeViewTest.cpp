/*
 * Drives a TreeView in a real X window: opens small topic files, works the arrows, labels, icons,
 * wheel and keys, and compares the shown nodes, the model's marks and the reported results with
 * what each step should leave. SetUp sets the resources, writes the topic file and builds the
 * shell and the tab, and makeTab can build a fresh tab after the old one is deleted, as a restart
 * would. Results and help messages arrive in one Receiver. Callbacks called directly have run on
 * return, but X events and layout need the event loop, so tests pump it before they look.
 */
#include <gtest/gtest.h>

#include <Xm/PushB.h>
#include <X11/IntrinsicP.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vordix/models/HistoryEvent.h"
#include "vordix/views/IVordGraph.h"
#include "vordix/models/JmTreeModel.h"
#include "vordix/models/JmTreeNode.h"
#include "vordix/views/MsgInfo.h"
#include "vordix/models/TreeState.h"
#include "vordix/views/TreeView.h"
#include "TreeTestSupport.h"
#include "vordix/views/VordNode.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfOptionMenu.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

// Opening skips empty lines and lines that start with #, a blank or a tab, which leaves eight
// topics. B and B1 have no references, which greys their labels, and c1 is listed under both A and
// A2, so that results show whether repeats are kept.
const char* const treeFile = "# topics of the test release\n"
                             " an indented comment\n"
                             "\tanother one\n"
                             "\n"
                             "0|R| |Root|r0\n"
                             "1|A| |Alpha|c1\n"
                             "2|A1| |One|c2\n"
                             "2|A2| |Two|c1\n"
                             "3|A2x| |Deep|c9\n"
                             "1|B| |Beta\n"
                             "2|B1| |Quiet\n"
                             "1|D| |Delta|c4 c5\n";

class Receiver : public WfCallbackObject {
public:
    void onResults(WfCallbackObject*, void*, void* callData)
    {
        std::vector<std::string> words;
        JmStrArray* refs = static_cast<JmStrArray*>(callData);
        // A call without an array is recorded as an empty entry, so it still counts as a call.
        for (unsigned i = 0; refs && i < refs->length(); i++)
            words.push_back(static_cast<const char*>((*refs)[i]));
        results.push_back(words);
    }
    void onMessage(WfCallbackObject*, void*, void* callData)
    {
        MsgInfo* m = static_cast<MsgInfo*>(callData);
        // Messages that only clear the help text are dropped, so the last entry is the last text
        // shown.
        if (!m->clear)
            messages.push_back(static_cast<const char*>(m->text));
    }
    std::vector<std::vector<std::string>> results;
    std::vector<std::string> messages;
};

std::string writeTemp(const char* text)
{
    // mkstemp replaces the X's in place, so this has to be a writable array. The caller removes
    // the file.
    char path[] = "/tmp/treeviewXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs(text, f);
    // Writes out the buffered text and closes the descriptor that mkstemp opened, so the tab can
    // read the whole file.
    fclose(f);
    return path;
}

// Answers the shared question dialog with its OK or Cancel button once it is up.
struct Answer {
    // 1 presses OK, 0 presses Cancel.
    int ok;
    // Counts the answers given, which tells a test whether the question came up at all.
    int asked;
};

// Runs from a timer because the call that asks the question returns only once it is answered, so a
// test must set the timer before that call. The Answer has to outlive the timer.
void answerQuestion(XtPointer data, XtIntervalId*)
{
    Answer* a = static_cast<Answer*>(data);
    WfMessageDialog* d = getTheQuestionDialog();
    // The timer can fire before the dialog is up. An Xt timeout fires only once, so it is set
    // again, 5 ms ahead, until there is a dialog to answer.
    if (!d->isPosted()) {
        XtAppAddTimeOut(theApplication->appContext(), 5, answerQuestion, data);
        return;
    }
    a->asked++;
    XmPushButtonCallbackStruct cbs = {};
    cbs.reason = XmCR_ACTIVATE;
    cbs.click_count = 1;
    XtCallCallbacks(a->ok ? d->okButton() : d->cancelButton(), XmNactivateCallback, &cbs);
}

// Runs the button's callbacks directly, without an X event, so they are done when this returns.
// Sensitivity is not looked at, so a greyed button would answer too.
void activate(Widget w)
{
    XmPushButtonCallbackStruct cbs = {};
    cbs.reason = XmCR_ACTIVATE;
    cbs.click_count = 1;
    XtCallCallbacks(w, XmNactivateCallback, &cbs);
}

struct Rect {
    std::string id;
    int x, y, w, h;
};

class TreeViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        XrmDatabase db = XtDatabase(theApplication->display());
        // Widgets read their resources when they are created, so these lines have to come before
        // makeTab. The tests compare backgrounds with the same three colour names.
        XrmPutLineResource(&db, "*conceptSelect: red");
        XrmPutLineResource(&db, "*conceptHighlight: blue");
        XrmPutLineResource(&db, "*nodeBackground: white");
        XrmPutLineResource(&db, "*nodeFont: fixed");
        XrmPutLineResource(&db, "*docNumFont: fixed");
        path = writeTemp(treeFile);
        shell = makeShell("treeShell", 700, 500);
        makeTab();
        XtRealizeWidget(shell);
        // The tests read windows and pixels, and XGetImage fails on a window that is not viewable,
        // so nothing may start earlier.
        ASSERT_TRUE(waitViewable(shell));
    }
    void TearDown() override
    {
        // The tab goes before the shell that holds its widgets.
        delete tab;
        XtDestroyWidget(shell);
        // Handles what is still queued for the destroyed windows here, so that it does not reach
        // the next test, which uses the same application.
        pumpPending();
        remove(path.c_str());
    }
    void makeTab()
    {
        tab = new TreeView("treeViewUI", shell);
        // Both callbacks go to the fixture's own Receiver, so what it recorded outlives a tab that
        // a test replaces.
        tab->addCallback(SubVord::resultsCallback, &receiver, &Receiver::onResults);
        tab->addCallback(SubVord::messageCallback, &receiver, &Receiver::onMessage);
        tab->show();
    }
    // Needs an open model, and gives null for an id the file does not have.
    JmTreeNode* node(const char* id) { return tab->model()->findId(JmStr(id)); }
    // The tab in a window of width by height with A and A2 open: a graph larger than it.
    void openLargerThan(int width, int height)
    {
        XtVaSetValues(shell, XmNwidth, width, XmNheight, height, nullptr);
        pumpPending();
        tab->openTree(path.c_str());
        // A has to be opened first, because the widgets of A2, its arrow among them, are built
        // only when A2 is first shown.
        activate(graphNode("A")->arrowButton());
        activate(graphNode("A2")->arrowButton());
        pumpPending();
    }
    // The graph names its nodes by the model's ids, so one id finds both the topic and its graph
    // node.
    VordNode* graphNode(const char* id) { return static_cast<VordNode*>(tab->graph()->find(id)); }
    // The ids whose graph node is shown, in line order.
    std::string shownIds()
    {
        std::string s;
        for (int i = 0; i < tab->model()->numNodes(); i++) {
            JmTreeNode* n = tab->model()->find(i);
            VordNode* g = graphNode(n->id());
            // The displayed mark alone is not enough: a displayed node far from the view may have
            // no widget yet, and a widget that exists may be unmanaged.
            if (g->isDisplayed() && g->baseWidget() && XtIsManaged(g->baseWidget()))
                s += (s.empty() ? "" : " ") + std::string(n->id());
        }
        return s;
    }
    std::vector<Rect> shownRects()
    {
        std::vector<Rect> out;
        tab->graph()->forAllNodesDo([&](WfNode* n) {
            Widget w = n->baseWidget();
            if (!n->isDisplayed() || !w || !XtIsManaged(w))
                return;
            // Xt writes each value in the resource's own 16-bit type, so these can't be plain
            // ints. Rect then holds them as ints, in which x + w does not wrap.
            Position x, y;
            Dimension width, height;
            XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
            out.push_back({n->name(), x, y, width, height});
        });
        return out;
    }
    // Every shown node is mapped, lies inside the graph and overlaps no other.
    void expectTidyLayout()
    {
        // Layout and mapping have to reach the server first, or the positions and map states read
        // below would be old ones.
        pumpPending();
        std::vector<Rect> r = shownRects();
        Dimension gw, gh;
        XtVaGetValues(tab->graph()->graphWidget(), XmNwidth, &gw, XmNheight, &gh, nullptr);
        for (size_t i = 0; i < r.size(); i++) {
            XWindowAttributes attrs;
            Widget w = tab->graph()->find(r[i].id.c_str())->baseWidget();
            XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs);
            EXPECT_EQ(attrs.map_state, IsViewable) << r[i].id;
            EXPECT_GT(r[i].w, 0);
            EXPECT_GE(r[i].x, 0);
            EXPECT_GE(r[i].y, 0);
            EXPECT_LE(r[i].x + r[i].w, gw) << r[i].id;
            EXPECT_LE(r[i].y + r[i].h, gh) << r[i].id;
            for (size_t k = i + 1; k < r.size(); k++) {
                // Two boxes are apart when one ends where the other starts, or before, along
                // either axis. Touching is allowed: x 0 with width 30 and a neighbour at x 30
                // pass.
                bool apart = r[i].x + r[i].w <= r[k].x || r[k].x + r[k].w <= r[i].x ||
                             r[i].y + r[i].h <= r[k].y || r[k].y + r[k].h <= r[i].y;
                EXPECT_TRUE(apart) << r[i].id << " overlaps " << r[k].id;
            }
        }
    }
    Pixel background(Widget w)
    {
        Pixel p = 0;
        XtVaGetValues(w, XmNbackground, &p, nullptr);
        return p;
    }
    Pixel named(const char* colour)
    {
        XColor c, exact;
        Display* dpy = theApplication->display();
        // Gives the pixel the server uses for the name in the default colormap, which can be
        // compared with a widget's background.
        XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colour, &c, &exact);
        return c.pixel;
    }
    std::string rep()
    {
        // The caller owns the returned state. The cast below holds because the state of this tab
        // is a TreeState.
        std::unique_ptr<VordState> s(tab->curState());
        return static_cast<const char*>(static_cast<TreeState*>(s.get())->rep());
    }

    // Whether the button with the focus is framed in its highlight colour (soon).
    bool focusShows(Widget button)
    {
        Pixel frame = 0;
        Dimension thickness = 0, height = 0;
        XtVaGetValues(button, XmNhighlightColor, &frame, XmNhighlightThickness, &thickness,
                      XmNheight, &height, nullptr);
        // Looks at one pixel on the left edge, halfway down, where the highlight border is drawn.
        // A thickness of 0 fails at once, as there is no frame to see; otherwise the drawing gets
        // up to three seconds to appear, and an image that can't be read counts as not framed yet.
        return thickness > 0 && pumpUntil(
                                    [&] {
                                        XImage* image =
                                            XGetImage(XtDisplay(button), XtWindow(button), 0,
                                                      height / 2, 1, 1, AllPlanes, ZPixmap);
                                        bool framed = image && XGetPixel(image, 0, 0) == frame;
                                        if (image)
                                            XDestroyImage(image);
                                        return framed;
                                    },
                                    3000);
    }

    std::string path;
    Widget shell = nullptr;
    // TearDown deletes whatever this holds, so a test that deletes the tab has to call makeTab
    // again.
    TreeView* tab = nullptr;
    Receiver receiver;
};

TEST_F(TreeViewTest, OpeningShowsTheRootAndItsChildren)
{
    tab->openTree(path.c_str());
    ASSERT_NE(tab->model(), nullptr);
    EXPECT_EQ(tab->model()->numNodes(), 8);
    // After init the model itself displays only the root; opening the file in the tab adds the
    // first level.
    EXPECT_EQ(shownIds(), "R A B D");
    EXPECT_EQ(rep(), "A;B;D");
    EXPECT_EQ(graphNode("A1")->baseWidget(), nullptr) << "hidden nodes are built on first show";
    EXPECT_FALSE(tab->hasSelection());
    expectTidyLayout();
}

TEST_F(TreeViewTest, ExpandingAndCollapsingLaysTheGraphOutWithoutOverlaps)
{
    tab->openTree(path.c_str());
    // Each press turns one topic over. Closing A also hides A2x, and opening A again brings back
    // A1 and A2 only, so what was open further down is forgotten. B1 stays throughout, as it
    // belongs to another branch.
    struct Step {
        const char* id;
        const char* shown;
    } steps[] = {
        {"A", "R A A1 A2 B D"}, {"A2", "R A A1 A2 A2x B D"}, {"B", "R A A1 A2 A2x B B1 D"},
        {"A", "R A B B1 D"},    {"A", "R A A1 A2 B B1 D"},   {"B", "R A A1 A2 B D"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        activate(graphNode(s.id)->arrowButton());
        EXPECT_EQ(shownIds(), s.shown);
        expectTidyLayout();
    }
    // A leaf has no arrow; an open topic shows the left arrow, a closed one the right arrow.
    EXPECT_EQ(graphNode("D")->arrowButton(), nullptr);
    // The last steps leave A open and A2 closed, so the two buttons must carry different arrows.
    Pixmap open = 0, closed = 0;
    XtVaGetValues(graphNode("A")->arrowButton(), XmNlabelPixmap, &open, nullptr);
    XtVaGetValues(graphNode("A2")->arrowButton(), XmNlabelPixmap, &closed, nullptr);
    EXPECT_EQ(open, VordNode::leftArrowPixmap());
    EXPECT_EQ(closed, VordNode::rightArrowPixmap());
    EXPECT_NE(open, closed);
}

TEST_F(TreeViewTest, ExpandingScrollsToTheChildren)
{
    // Small enough that the opened graph can't fit, so showing A2x takes a scroll.
    XtVaSetValues(shell, XmNwidth, 220, XmNheight, 200, nullptr);
    pumpPending();
    tab->openTree(path.c_str());
    Widget graph = tab->graph()->graphWidget();
    // The graph widget sits in the clip window of the scrolled window, so its x is 0 at the left
    // end and negative once the view has moved right.
    Widget clip = XtParent(graph);
    auto scrolled = [graph] {
        Position x = 0;
        XtVaGetValues(graph, XmNx, &x, nullptr);
        return x;
    };
    EXPECT_EQ(scrolled(), 0);
    activate(graphNode("A")->arrowButton());
    activate(graphNode("A2")->arrowButton());
    pumpPending();
    EXPECT_LT(scrolled(), 0);
    // The child of A2 lies inside the visible part of the graph.
    Widget child = graphNode("A2x")->baseWidget();
    int x = 0, y = 0;
    Window dummy;
    // Gives the child's top left corner in the clip window's coordinates, so comparing both
    // corners with 0 and the clip's size tells whether all of the child is visible.
    XTranslateCoordinates(XtDisplay(child), XtWindow(child), XtWindow(clip), 0, 0, &x, &y, &dummy);
    Dimension cw = 0, ch = 0, w = 0, h = 0;
    XtVaGetValues(clip, XmNwidth, &cw, XmNheight, &ch, nullptr);
    XtVaGetValues(child, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, cw);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + h, ch);
}

// "Show Overview" draws the graph tighter until it fits (or can shrink no more) and brings
// the root into view, instead of only scrolling to the root.
TEST_F(TreeViewTest, OverviewShrinksTheGraphAndShowsTheRoot)
{
    openLargerThan(220, 200);
    Widget graph = tab->graph()->graphWidget();
    Dimension before = 0, after = 0;
    XtVaGetValues(graph, XmNwidth, &before, nullptr);
    activate(XtNameToWidget(tab->baseWidget(), "*overviewButton"));
    pumpPending();
    XtVaGetValues(graph, XmNwidth, &after, nullptr);
    EXPECT_LT(after, before);
    Widget clip = XtParent(graph);
    Widget root = graphNode(tab->model()->root()->id())->baseWidget();
    int x = 0, y = 0;
    Window dummy;
    XTranslateCoordinates(XtDisplay(root), XtWindow(root), XtWindow(clip), 0, 0, &x, &y, &dummy);
    // Only the root's corner is checked, since the graph may still be larger than the window when
    // it can shrink no more.
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
}

// The wheel over a topic (not only over the scroll bars) scrolls the graph: down and up,
// and sideways with Shift.
TEST_F(TreeViewTest, WheelOverTheTopicsScrollsTheGraph)
{
    openLargerThan(220, 120);
    Widget window = tab->graph()->scrolledWindow();
    struct Turn {
        unsigned int button;
        unsigned int state;
        const char* bar;
        // The sign the bar's value has to change by: 1 for down or right, -1 for up or left.
        int direction;
    };
    // The order gives each turn room to move. The upward turn follows the downward one, and the
    // sideways pair starts to the left because opening A and A2 has already scrolled the graph to
    // the right.
    for (const Turn& turn :
         {Turn {Button5, 0, XmNverticalScrollBar, 1}, Turn {Button4, 0, XmNverticalScrollBar, -1},
          Turn {Button4, ShiftMask, XmNhorizontalScrollBar, -1},
          Turn {Button5, ShiftMask, XmNhorizontalScrollBar, 1}}) {
        Widget bar = nullptr;
        XtVaGetValues(window, turn.bar, &bar, nullptr);
        ASSERT_NE(bar, nullptr);
        int before = 0;
        XtVaGetValues(bar, XmNvalue, &before, nullptr);
        Widget over = graphNode("A")->labelButton();
        // The event is made by hand and given straight to Xt, which finds the widget from the
        // display and the window, so both must be set. The window is a topic's label, not the bar
        // that should move.
        XButtonEvent press = {};
        press.type = ButtonPress;
        press.display = XtDisplay(over);
        press.window = XtWindow(over);
        press.button = turn.button;
        press.state = turn.state;
        press.same_screen = True;
        XtDispatchEvent(reinterpret_cast<XEvent*>(&press));
        pumpPending();
        int after = 0;
        XtVaGetValues(bar, XmNvalue, &after, nullptr);
        // Reduces the change to its sign, so the test does not depend on how far one turn scrolls.
        EXPECT_EQ(after > before   ? 1
                  : after < before ? -1
                                   : 0,
                  turn.direction)
            << turn.bar << " button " << turn.button;
    }
}

TEST_F(TreeViewTest, NodeWidgetsHaveTheirShape)
{
    tab->openTree(path.c_str());
    VordNode* a = graphNode("A");
    Dimension lw, lh, bw, bh;
    XtVaGetValues(a->labelButton(), XmNwidth, &lw, XmNheight, &lh, nullptr);
    XtVaGetValues(XtParent(a->labelButton()), XmNwidth, &bw, XmNheight, &bh, nullptr);
    // A label 40 pixels wide, for example, needs a parent of 40 + 9 + 6 = 55.
    EXPECT_EQ(bw, lw + VordNode::arrowWidth() + 6);
    EXPECT_EQ(bh, lh);
    EXPECT_EQ(VordNode::arrowWidth(), 9);
    EXPECT_EQ(VordNode::arrowHeight(), 9);
    EXPECT_STREQ(XtName(a->drawArea()), "ADrawArea");
    EXPECT_STREQ(XtName(a->labelButton()), "ALabel");
    EXPECT_STREQ(XtName(a->arrowButton()), "ASmallArrow");
    // B's subtree holds no reference: its label is insensitive, its arrow still works.
    EXPECT_FALSE(XtIsSensitive(graphNode("B")->labelButton()));
    EXPECT_TRUE(XtIsSensitive(graphNode("D")->labelButton()));
}

// The graph keeps only its area and the overview button, under the tab's own label.
TEST_F(TreeViewTest, GraphHasOnlyTheControlsTheTabUses)
{
    Widget base = tab->graph()->baseWidget();
    // These controls exist but are unmanaged, so each has to be found first and is then expected
    // not to show.
    for (const char* name : {"*optionMenu", "*zoomInButton", "*zoomOutButton"}) {
        Widget w = XtNameToWidget(base, name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(XtIsManaged(w)) << name;
    }
    Widget overview = XtNameToWidget(base, "*overviewButton");
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(XtIsManaged(overview));
    XmString label = nullptr;
    XtVaGetValues(overview, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    XmStringGetLtoR(label, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text);
    EXPECT_STREQ(text, "Show Overview");
    // Motif hands out copies of the label and of its text, and the caller frees both.
    XtFree(text);
    XmStringFree(label);
    EXPECT_EQ(tab->graph()->menu()->findItem("verticalLayout"), nullptr);
    EXPECT_NE(tab->graph()->menu()->findItem("horizontalLayout"), nullptr);
    EXPECT_STREQ(tab->graph()->className(), "IVordGraph");
    EXPECT_EQ(tab->graph()->small, 0);
    // The graph's parent is the clip window, whose parent is the scrolled window. Other tests take
    // XtParent of the graph widget as the visible area on these grounds.
    EXPECT_EQ(XtParent(XtParent(tab->graph()->graphWidget())), tab->graph()->scrolledWindow());
}

// The icon shows the page and, in its middle, the number of references below the topic.
TEST_F(TreeViewTest, IconsShowTheReferenceCount)
{
    tab->openTree(path.c_str());
    pumpPending();
    // Redraws the icon and reads it row by row, so pixel (x, y) is at y * 30 + x. Calling drawDocs
    // first keeps the picture from depending on when the last expose event was handled.
    auto picture = [&](const char* id) {
        Widget w = graphNode(id)->drawArea();
        graphNode(id)->drawDocs();
        XImage* image = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, 30, 22, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        for (int y = 0; y < 22; y++)
            for (int x = 0; x < 30; x++)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    };
    Display* dpy = theApplication->display();
    unsigned long black = BlackPixel(dpy, DefaultScreen(dpy));
    // The counts cover the whole branch, hidden topics included: A has c1, c2, c1 and c9, which
    // makes four, B has none, and D has c4 and c5.
    std::vector<unsigned long> four = picture("A"), none = picture("B"), two = picture("D");
    EXPECT_EQ(four[0], black) << "the page's outline";
    // Index 659, the last of the 660 pixels, is the bottom right corner.
    EXPECT_EQ(four[21 * 30 + 29], black);
    EXPECT_NE(four, none);
    EXPECT_NE(four, two);
    EXPECT_NE(none, two);
    // Outside the middle, where the number goes, the pictures are the same page.
    auto frame = [](const std::vector<unsigned long>& p) {
        // The first 90 pixels are the top three rows.
        return std::vector<unsigned long>(p.begin(), p.begin() + 30 * 3);
    };
    EXPECT_EQ(frame(four), frame(none));
}

TEST_F(TreeViewTest, SelectingANodeRetrievesItsLocations)
{
    tab->openTree(path.c_str());
    // Button 2 and 3 on the icon do nothing; button 1 selects and retrieves.
    Widget icon = graphNode("A")->drawArea();
    // Other buttons must be tried before button 1, while the list of results is still empty.
    for (unsigned button : {Button2, Button3})
        sendButton(icon, ButtonRelease, button, 5, 5);
    pumpPending();
    EXPECT_TRUE(receiver.results.empty());
    sendButton(icon, ButtonRelease, Button1, 5, 5);
    ASSERT_TRUE(pumpUntil([&] { return !receiver.results.empty(); }));
    // The references come topic by topic in line order, from A, A1, A2 and A2x, although only A is
    // shown. The second c1 is kept.
    EXPECT_EQ(receiver.results.back(), (std::vector<std::string> {"c1", "c2", "c1", "c9"}));
    EXPECT_EQ(tab->selectedNode(), node("A"));
    EXPECT_TRUE(node("A")->selected());
    EXPECT_EQ(background(graphNode("A")->labelButton()), named("red"));
    EXPECT_EQ(background(graphNode("B")->labelButton()), named("white"));
    // The label of a leaf retrieves too.
    activate(graphNode("D")->labelButton());
    EXPECT_EQ(receiver.results.back(), (std::vector<std::string> {"c4", "c5"}));
    EXPECT_EQ(tab->selectedNode(), node("D"));
    // Selecting D takes the mark off A, as one topic is selected at a time.
    EXPECT_FALSE(node("A")->selected());
    // The menu command retrieves the selection again.
    tab->selRetrieveDocs();
    // One result each for the icon, the label and the menu command.
    EXPECT_EQ(receiver.results.size(), 3u);
}

TEST_F(TreeViewTest, RetrievingTheRootAsksFirst)
{
    tab->openTree(path.c_str());
    // Cancel comes first and must retrieve nothing. OK then gives the seven references of the
    // whole tree in line order, from r0 to c5; B and B1 add none.
    for (int ok : {0, 1}) {
        SCOPED_TRACE(ok);
        receiver.results.clear();
        Answer answer {ok, 0};
        XtAppAddTimeOut(theApplication->appContext(), 1, answerQuestion, &answer);
        tab->doRetrieve(node("R"));
        EXPECT_EQ(answer.asked, 1);
        EXPECT_STREQ(getTheQuestionDialog()->messageText(), "topNodeMsg");
        if (ok)
            EXPECT_EQ(receiver.results.back(),
                      (std::vector<std::string> {"r0", "c1", "c2", "c1", "c9", "c4", "c5"}));
        else
            EXPECT_TRUE(receiver.results.empty());
    }
}

TEST_F(TreeViewTest, InstantHelpNamesThePartAndTheState)
{
    tab->openTree(path.c_str());
    // part picks the widget through a pointer to a member function, so one loop serves all three
    // getters. The expected name joins the part and the state: A is closed, while D has no
    // children and counts as a leaf.
    struct {
        Widget (VordNode::*part)() const;
        const char* id;
        const char* message;
    } cases[] = {
        {&VordNode::labelButton, "A", "nodeLabelClosedMsg"},
        {&VordNode::arrowButton, "A", "nodeArrowClosedMsg"},
        {&VordNode::drawArea, "D", "nodeDocIconLeafMsg"},
    };
    for (auto& c : cases) {
        receiver.messages.clear();
        sendCrossing((graphNode(c.id)->*c.part)(), EnterNotify);
        ASSERT_TRUE(pumpUntil([&] { return !receiver.messages.empty(); }));
        EXPECT_EQ(receiver.messages.back(), c.message);
    }
    activate(graphNode("A")->arrowButton());
    receiver.messages.clear();
    // The same label now reports the other state, as its topic has been opened.
    sendCrossing(graphNode("A")->labelButton(), EnterNotify);
    ASSERT_TRUE(pumpUntil([&] { return !receiver.messages.empty(); }));
    EXPECT_EQ(receiver.messages.back(), "nodeLabelOpenMsg");
}

TEST_F(TreeViewTest, HiddenHighlightColoursItsClosedAncestor)
{
    tab->openTree(path.c_str());
    tab->highlight(node("A2x"));
    // Without a state this redraws the display as it stands, so A2x stays hidden and unbuilt, and
    // its colour goes to A, the nearest shown topic above it.
    tab->drawTreeState(nullptr);
    EXPECT_EQ(graphNode("A2x")->baseWidget(), nullptr);
    EXPECT_EQ(background(graphNode("A")->labelButton()), named("blue"));
    EXPECT_EQ(background(graphNode("B")->labelButton()), named("white"));
    // Once A is open, its shown child A2 is the closed ancestor that carries the colour.
    activate(graphNode("A")->arrowButton());
    EXPECT_EQ(background(graphNode("A")->labelButton()), named("white"));
    EXPECT_EQ(background(graphNode("A2")->labelButton()), named("blue"));
    // The selected node keeps its own colour and takes no highlight.
    tab->selectNode(node("D"));
    tab->highlight(node("D"));
    EXPECT_FALSE(node("D")->highlighted());
    // Takes the blue off A2 by itself, with no redraw asked for, and leaves D in the colour of the
    // selection.
    tab->clearHighlight();
    EXPECT_EQ(background(graphNode("A2")->labelButton()), named("white"));
    EXPECT_EQ(background(graphNode("D")->labelButton()), named("red"));
}

TEST_F(TreeViewTest, SelectingAHiddenNodeOpensItsContext)
{
    tab->openTree(path.c_str());
    tab->selectNode(node("A2x"));
    tab->drawTreeState(nullptr);
    // Selecting A2x opened A and A2 above it; A1 is there because opening A shows all its
    // children.
    EXPECT_EQ(shownIds(), "R A A1 A2 A2x B D");
    expectTidyLayout();
    // A2x is a leaf, so there is nothing to expand.
    EXPECT_FALSE(tab->selCouldExpand());
    EXPECT_TRUE(tab->selHasParent());
    tab->selectNode(node("B"));
    EXPECT_TRUE(tab->selCouldExpand());
    tab->selExpand();
    EXPECT_EQ(shownIds(), "R A A1 A2 A2x B B1 D");
    tab->selCollapse();
    EXPECT_EQ(shownIds(), "R A A1 A2 A2x B D");
    tab->selectNode(node("A"));
    tab->selExpandAll();
    // A's branch is open already, so nothing changes. B1 stays hidden, as expanding all works on
    // the selected branch only.
    EXPECT_EQ(shownIds(), "R A A1 A2 A2x B D");
    tab->clearSelection();
    EXPECT_TRUE(tab->hasSelection());
}

TEST_F(TreeViewTest, HistoryWords)
{
    tab->openTree(path.c_str());
    // The id comes first, then the labels from the root down to the topic, so A2x gives its id and
    // four labels. Without a topic a single sentence takes their place.
    struct {
        const char* id;
        std::vector<std::string> words;
    } cases[] = {
        {"A2x", {"A2x", "Root", "Alpha", "Two", "Deep"}},
        {"R", {"R", "Root"}},
        {nullptr, {"No term selected"}},
    };
    for (auto& c : cases) {
        JmStrArray words = tab->makeEvent(c.id ? node(c.id) : nullptr);
        std::vector<std::string> got;
        for (unsigned i = 0; i < words.length(); i++)
            got.push_back(static_cast<const char*>(words[i]));
        EXPECT_EQ(got, c.words);
    }
    tab->selectNode(node("A1"));
    // Selecting sets the last event: the id A1 with the labels Root, Alpha and One makes four
    // words.
    EXPECT_EQ(tab->lastEvent().length(), 4u);
}

TEST_F(TreeViewTest, StateTextSurvivesARestartOfTheTab)
{
    tab->openTree(path.c_str());
    activate(graphNode("A")->arrowButton());
    activate(graphNode("A2")->arrowButton());
    std::string saved = rep();
    std::string shown = shownIds();
    // A and A2 are open but not named, since A1 and A2x below them imply both.
    EXPECT_EQ(saved, "A1;A2x;B;D");

    // Only the saved text and the expected ids outlive the old tab.
    delete tab;
    makeTab();
    tab->openTree(path.c_str());
    // A fresh tab starts with the first level, so whatever opens next comes from the text.
    EXPECT_EQ(shownIds(), "R A B D");
    tab->setCurState(JmStr(saved.c_str()));
    EXPECT_EQ(shownIds(), shown);
    EXPECT_EQ(rep(), saved);
    expectTidyLayout();
    // Unknown ids are skipped; a text naming nothing leaves the root alone.
    tab->setCurState(JmStr("Z9;;B1"));
    // B1 opens the way through B, while A, open until now, is closed because the text names
    // nothing below it.
    EXPECT_EQ(shownIds(), "R A B B1 D");
    tab->setCurState(JmStr("Z9"));
    EXPECT_EQ(shownIds(), "R");
}

TEST_F(TreeViewTest, ReplayingAnEventRestoresTheDisplayAndRetrieves)
{
    tab->openTree(path.c_str());
    activate(graphNode("A")->arrowButton());
    // Each event owns the state it is given.
    VordState* state = tab->curState();
    // Taken from the same display as the first state, since each of the two events below needs one
    // to own.
    VordState* sameState = tab->curState();
    // Closes A again, so that only the replayed state can open it.
    activate(graphNode("A")->arrowButton());
    EXPECT_EQ(shownIds(), "R A B D");

    HistoryEvent event(HistoryEvent::TreeEvent, tab->makeEvent(node("A2")), 2, state);
    tab->redoEvent(&event);
    EXPECT_EQ(shownIds(), "R A A1 A2 B D");
    EXPECT_EQ(tab->selectedNode(), node("A2"));
    ASSERT_EQ(receiver.results.size(), 1u);
    // A2's own c1 and the c9 of A2x below it, which is not shown.
    EXPECT_EQ(receiver.results.back(), (std::vector<std::string> {"c1", "c9"}));
    expectTidyLayout();

    // A node the file no longer has: the display comes back, nothing is retrieved.
    activate(graphNode("A")->arrowButton());
    // The first word of an event is the topic's id, so this event points at a topic that is not in
    // the file.
    JmStrArray gone;
    gone.append(JmStr("Z9"));
    HistoryEvent stale(HistoryEvent::TreeEvent, gone, 2, sameState);
    tab->redoEvent(&stale);
    EXPECT_EQ(shownIds(), "R A A1 A2 B D");
    // Still the one result of the first replay.
    EXPECT_EQ(receiver.results.size(), 1u);

    // Without a state the display stays; replaying the root asks first.
    Answer answer {0, 0};
    XtAppAddTimeOut(theApplication->appContext(), 1, answerQuestion, &answer);
    HistoryEvent top(HistoryEvent::TreeEvent, tab->makeEvent(node("R")), 7, nullptr);
    tab->redoEvent(&top);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(receiver.results.size(), 1u);
    // The selection moves to the root although the question was answered with Cancel.
    EXPECT_EQ(tab->selectedNode(), node("R"));
}

// The level of a chain's topic from its id "n<level>".
int level(const std::string& id)
{
    // Skips the leading n, so "n3000" gives 3000.
    return atoi(id.c_str() + 1);
}

// The ids of the node widgets made so far that show inside the graph's visible area.
std::vector<std::string> inView(TreeView* tab)
{
    std::vector<std::string> ids;
    Widget clip = XtParent(tab->graph()->graphWidget());
    tab->graph()->forAllNodesDo([&](WfNode* n) {
        Widget w = n->baseWidget();
        // A widget that is not realized has no window to translate from.
        if (!w || !XtIsManaged(w) || !XtIsRealized(w))
            return;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(XtDisplay(w), XtWindow(w), XtWindow(clip), 0, 0, &x, &y, &child);
        // Counts a node that is only partly in view: one at x -20 with width 60 still reaches 40
        // pixels into the clip.
        if (x + w->core.width > 0 && x < clip->core.width && y + w->core.height > 0 &&
            y < clip->core.height)
            ids.push_back(n->name());
    });
    return ids;
}

// A chain thousands of levels deep, far longer than a window position reaches, opened to its
// last topic through its event (as the cross-reference dialog does: the last topic is shown)
// and through a saved state (as at start-up: the root is shown): the graph made the widgets of
// a few nodes near the view only, the nodes placed stand level after level (none wrapped round
// onto the first levels, none left on the margin), and the scroll bar spans the whole chain:
// its thumb set to the other end shows the topic there, its widgets made as it comes into view.
TEST_F(TreeViewTest, ADeepChainOpenedToItsLastTopicMakesOnlyTheNodesNearTheView)
{
    const int depth = 3000;
    std::string text = "0|n0| |Root|\n";
    for (int d = 1; d <= depth; d++)
        text += std::to_string(d) + "|n" + std::to_string(d) + "| |Topic " + std::to_string(d) +
                "|" + (d == depth ? "cLast" : "") + "\n";
    std::string chain = writeTemp(text.c_str());
    const std::string last = "n" + std::to_string(depth);
    // A way to open the chain, with the topic that has to be in view afterwards.
    struct Path {
        const char* name;
        std::string shown;
        std::function<void(TreeView*)> open;
    } paths[] = {
        {"event", last,
         [&](TreeView* t) {
             JmStrArray words;
             words.append(JmStr(last.c_str()));
             // There is no state here, so the event's id alone has to open the way to the last
             // topic.
             HistoryEvent event(HistoryEvent::TreeEvent, words, 1, nullptr);
             t->redoEvent(&event);
         }},
        {"saved state", "n0", [&](TreeView* t) { t->setCurState(JmStr(last.c_str())); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // Each way gets a new tab, or widgets made by the first way would be counted in the
        // second.
        delete tab;
        makeTab();
        tab->openTree(chain.c_str());
        p.open(tab);
        pumpPending();
        EXPECT_EQ(rep(), last);
        // The last topic has its widget both ways, even where the view is at the root.
        ASSERT_NE(graphNode(last.c_str())->baseWidget(), nullptr);
        std::vector<std::string> shown = inView(tab);
        EXPECT_NE(std::find(shown.begin(), shown.end(), p.shown), shown.end());
        int made = 0;
        std::vector<std::pair<int, int>> placed; // level, x of the nodes in the graph's window
        // Counts each widget made, but compares positions only for nodes whose x is not negative.
        tab->graph()->forAllNodesDo([&](WfNode* n) {
            Widget w = n->baseWidget();
            if (!w)
                return;
            made++;
            if (w->core.x >= 0)
                placed.emplace_back(level(n->name()), w->core.x);
        });
        // There are 3001 topics, so fewer than 100 widgets means that nearly all were left
        // unbuilt.
        EXPECT_LT(made, 100);
        // Sorts by level first, so each neighbour in the list must stand further right than the
        // one before it.
        std::sort(placed.begin(), placed.end());
        for (size_t i = 1; i < placed.size(); i++)
            EXPECT_GT(placed[i].second, placed[i - 1].second)
                << "level " << placed[i].first << " after " << placed[i - 1].first;
        // The scroll bar spans the whole chain, far past the first window's 32,767 pixels: the
        // thumb set to the other end, as a drag leaves it, shows the topic at that end.
        Widget bar = nullptr;
        XtVaGetValues(tab->graph()->scrolledWindow(), XmNhorizontalScrollBar, &bar, nullptr);
        int x = 0, y = 0, width = 0, height = 0;
        // Asks for the place in the whole layout as ints, which can go past what a widget's 16-bit
        // x can hold.
        ASSERT_TRUE(tab->graph()->layoutBox(graphNode(last.c_str()), &x, &y, &width, &height));
        int value = 0, size = 0, increment = 0, page = 0, maximum = 0;
        XtVaGetValues(bar, XmNmaximum, &maximum, nullptr);
        EXPECT_GE(maximum, x + width);
        XmScrollBarGetValues(bar, &value, &size, &increment, &page);
        // After the event the bar stands away from 0, so the thumb goes back to 0 and n0 must
        // appear. After the saved state it stands at 0 and goes to maximum - size, the largest
        // value the bar takes, where the last topic must appear.
        bool back = value > 0;
        // The final True makes the bar call its value-changed callbacks; without it only the thumb
        // would move.
        XmScrollBarSetValues(bar, back ? 0 : maximum - size, size, increment, page, True);
        std::string end = back ? "n0" : last;
        // The widgets at the new place are made as the view gets there, so the topic can take a
        // while to show.
        EXPECT_TRUE(pumpUntil([&] {
            std::vector<std::string> now = inView(tab);
            return std::find(now.begin(), now.end(), end) != now.end();
        })) << end
            << " is shown";
    }
    remove(chain.c_str());
}

TEST_F(TreeViewTest, FilesWithoutTopics)
{
    // Starts from a tab with topics and a selection, so that the next file has to clear both.
    tab->openTree(path.c_str());
    tab->selectNode(node("A"));
    std::string empty = writeTemp("# only comments\n\n #x\n");
    tab->openTree(empty.c_str());
    ASSERT_NE(tab->model(), nullptr);
    EXPECT_EQ(tab->model()->root(), nullptr);
    EXPECT_FALSE(tab->hasSelection());
    EXPECT_EQ(tab->graph()->numNodes(), 0);
    EXPECT_EQ(rep(), "");
    // With no root there is nothing to open, expand or repaint, and these calls must simply
    // return.
    tab->setCurState(JmStr("A"));
    tab->clearHighlight();
    tab->selExpandAll();
    remove(empty.c_str());

    tab->openTree("/nonexistent/dir/x.tree");
    // A file that can't be opened leaves no model at all, unlike one without topics, which gives a
    // model with no root.
    EXPECT_EQ(tab->model(), nullptr);
    EXPECT_TRUE(getTheErrorDialog()->isPosted());
    EXPECT_STREQ(getTheErrorDialog()->messageText(),
                 "Can't open tree file /nonexistent/dir/x.tree: No such file or directory");
    // The dialog is shared by the whole application and would otherwise stay up for later tests.
    getTheErrorDialog()->unpost();
    EXPECT_EQ(rep(), "");
    // These must cope with a null model, and nothing may be retrieved.
    tab->clearSelection();
    tab->selRetrieveDocs();
    EXPECT_TRUE(receiver.results.empty());
}

} // namespace

// The topics are reached by Tab as one stop that shows its focus; the arrow keys move the
// selection and the focus through the topics shown, opening and closing them (a greyed leaf is
// passed over), and Return and Space act as a click on the label.
TEST_F(TreeViewTest, TheTopicsAreUsedByKeyboard)
{
    tab->openTree(path.c_str());
    pumpPending();
    // The window has the keyboard, as a window manager would give it.
    XSetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
    Widget overview = XtNameToWidget(tab->graph()->baseWidget(), "*overviewButton");
    ASSERT_TRUE(XmProcessTraversal(overview, XmTRAVERSE_CURRENT));
    pumpPending();
    auto focus = [&] { return XmGetFocusWidget(tab->baseWidget()); };
    // The focus sits on a label or an arrow inside a topic, so this climbs the parents until it
    // meets a topic's base widget. Outside the topics it gives the widget's own name, such as
    // overviewButton, so both kinds of stop fit in one list.
    auto focusedId = [&]() -> std::string {
        for (Widget w = focus(); w; w = XtParent(w))
            for (const char* id : {"R", "A", "A1", "A2", "A2x", "B", "B1", "D"})
                if (graphNode(id)->baseWidget() == w)
                    return id;
        return focus() ? XtName(focus()) : "(none)";
    };
    std::vector<std::string> stops;
    for (int tabs = 0; tabs < 4; tabs++) {
        std::string before = focusedId();
        sendKey(focus(), XK_Tab);
        // The next key goes to whichever widget has the focus, so it must not be sent before this
        // one has moved it.
        ASSERT_TRUE(pumpUntil([&] { return focusedId() != before; })) << before;
        stops.push_back(focusedId());
    }
    // The topics count as a single stop: Tab goes from A to the button and back, not on to B.
    EXPECT_EQ(stops, (std::vector<std::string> {"A", "overviewButton", "A", "overviewButton"}));
    sendKey(focus(), XK_Tab);
    ASSERT_TRUE(pumpUntil([&] { return focusedId() == "A"; }));
    // The focus shows: the label is framed in the highlight colour.
    EXPECT_TRUE(focusShows(focus()));
    // Right opens a closed topic and stays on it, and on an open one moves to the first child, so
    // from A the first press opens it and the second goes to A1. Left is the reverse: from A2x it
    // goes up to A2, then closes A2, then goes up to A. Up and Down follow the shown topics, pass
    // over B1 and stop at the ends. Left on the open root leaves only the root.
    struct Step {
        KeySym key;
        const char* focus; // and selected
        const char* shown;
    } steps[] = {
        {XK_Down, "B", "R A B D"}, // a greyed label: its arrow takes the focus
        {XK_Down, "D", "R A B D"},
        {XK_Down, "D", "R A B D"},
        {XK_Up, "B", "R A B D"},
        {XK_Up, "A", "R A B D"},
        {XK_Up, "R", "R A B D"},
        {XK_Right, "A", "R A B D"},
        {XK_Right, "A", "R A A1 A2 B D"},
        {XK_Right, "A1", "R A A1 A2 B D"},
        {XK_Down, "A2", "R A A1 A2 B D"},
        {XK_Right, "A2", "R A A1 A2 A2x B D"},
        {XK_Down, "A2x", "R A A1 A2 A2x B D"},
        {XK_Down, "B", "R A A1 A2 A2x B D"},
        {XK_Right, "B", "R A A1 A2 A2x B B1 D"},
        {XK_Right, "B", "R A A1 A2 A2x B B1 D"}, // its only child is a greyed leaf
        {XK_Down, "D", "R A A1 A2 A2x B B1 D"},
        {XK_Up, "B", "R A A1 A2 A2x B B1 D"},
        {XK_Left, "B", "R A A1 A2 A2x B D"},
        {XK_Up, "A2x", "R A A1 A2 A2x B D"},
        {XK_Left, "A2", "R A A1 A2 A2x B D"},
        {XK_Left, "A2", "R A A1 A2 B D"},
        {XK_Left, "A", "R A A1 A2 B D"},
        {XK_Return, "A", "R A B D"}, // as a click on the label of a topic with children
        {XK_space, "A", "R A A1 A2 B D"},
        {XK_Left, "A", "R A B D"},
        {XK_Left, "R", "R A B D"},
        {XK_Left, "R", "R"},
        {XK_Right, "R", "R A B D"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(XKeysymToString(step.key)) + " to " + step.focus);
        sendKey(focus(), step.key);
        EXPECT_TRUE(pumpUntil([&] {
            return focusedId() == step.focus && shownIds() == step.shown;
        })) << focusedId()
            << ": " << shownIds();
        ASSERT_NE(tab->selectedNode(), nullptr);
        EXPECT_EQ(std::string(tab->selectedNode()->id()), step.focus);
    }
    // None of the steps, not even Return and Space on A, may retrieve anything, since a topic with
    // children is only opened or closed.
    EXPECT_TRUE(receiver.results.empty());
    // Return and Space on a leaf retrieve its references.
    for (KeySym key : {XK_Return, XK_space}) {
        // These four keys end on D from either start. From R, where the steps stop, Up changes
        // nothing and Down goes to A, B and D. From D, in the second round, Up goes to B, the
        // first Down returns to D, and the others stay there.
        for (KeySym move : {XK_Up, XK_Down, XK_Down, XK_Down}) {
            sendKey(focus(), move);
            pumpPending();
        }
        ASSERT_TRUE(pumpUntil([&] { return focusedId() == "D"; })) << focusedId();
        // Both rounds give the same references, so a new result shows only in the count, which has
        // to be read before the key is sent.
        size_t heard = receiver.results.size();
        sendKey(focus(), key);
        ASSERT_TRUE(pumpUntil([&] { return receiver.results.size() > heard; }));
        EXPECT_EQ(receiver.results.back(), (std::vector<std::string> {"c4", "c5"}));
        EXPECT_TRUE(focusShows(focus())) << "after retrieving";
    }
}
