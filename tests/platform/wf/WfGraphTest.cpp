#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/NavigatorT.h>
#include <Xm/ScrollBar.h>
#include <Xm/TraitP.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fy/FyGraph.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGraph.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfNode.h"
#include "platform/wf/WfOptionMenu.h"
#include "platform/wf/WfScrollBarMove.h"
#include "platform/wf/WfSimpleWindow.h"
#include "WfTestSupport.h"

namespace {

int liveNodes = 0;

class CountedNode : public WfNode {
public:
    CountedNode(const char* name, const char* label) : WfNode(name, label) { ++liveNodes; }
    ~CountedNode() override { --liveNodes; }
};

class GraphWindow : public WfSimpleWindow {
public:
    GraphWindow() : WfSimpleWindow("graphWindowShell") { }
    Widget setUpInterface(Widget parent) override
    {
        Widget form = XtVaCreateWidget("graphForm", xmFormWidgetClass, parent, nullptr);
        graph = new WfGraph("tvGraph", form);
        XtVaSetValues(graph->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                      XmATTACH_FORM, nullptr);
        graph->show();
        return form;
    }
    ~GraphWindow() override { delete graph; }
    WfGraph* graph = nullptr;
};

struct Box {
    int x, y, w, h;
};

Box box(WfNode* n)
{
    Widget w = n->baseWidget();
    return {w->core.x, w->core.y, w->core.width + 2 * w->core.border_width,
            w->core.height + 2 * w->core.border_width};
}

bool overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

TEST(WfGraph, TwoHundredNodesAreLaidOutWithoutOverlaps)
{
    GraphWindow window;
    window.build();
    WfGraph* graph = window.graph;
    // A deterministic, uneven tree: node i hangs under node (i * 7) % i-ish earlier node.
    std::vector<WfNode*> nodes;
    for (int i = 0; i < 200; ++i) {
        std::string name = "n" + std::to_string(i);
        std::string label =
            "Topic " + std::to_string(i) + std::string(static_cast<size_t>(i % 9), 'x');
        WfNode* n = new CountedNode(name.c_str(), label.c_str());
        if (i == 0)
            graph->add(n, -1);
        else
            graph->add(nodes[static_cast<size_t>((i * 7919) % i / 2)], n, nullptr);
        nodes.push_back(n);
    }
    EXPECT_EQ(graph->numNodes(), 200);
    EXPECT_EQ(liveNodes, 200);
    EXPECT_EQ(graph->find("n17"), nodes[17]);
    EXPECT_EQ(graph->find("n200"), nullptr);
    for (WfNode* n : nodes)
        graph->display(n);
    XtVaSetValues(graph->graphWidget(), FyNautoLayoutMode, 0, FyNchildSpacing, 30,
                  FyNsiblingSpacing, 8, nullptr);
    graph->doLayout();
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));

    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j)
            ASSERT_FALSE(overlap(box(nodes[i]), box(nodes[j])))
                << nodes[i]->name() << " and " << nodes[j]->name();
    // Levels go left to right, and siblings keep the order they were added in.
    for (WfNode* n : nodes) {
        WfNode* p = n->parentNode();
        if (p) {
            EXPECT_GE(box(n).x, box(p).x + box(p).w + 30) << n->name();
        }
        const auto& kids = n->children();
        for (size_t k = 1; k < kids.size(); ++k)
            EXPECT_GT(box(kids[k]).y, box(kids[k - 1]).y) << n->name();
    }
    // The graph area holds every node.
    Widget g = graph->graphWidget();
    for (WfNode* n : nodes) {
        EXPECT_LE(box(n).x + box(n).w, g->core.width);
        EXPECT_LE(box(n).y + box(n).h, g->core.height);
    }

    int visited = 0;
    graph->forAllNodesDo([&](WfNode*) { ++visited; });
    EXPECT_EQ(visited, 200);
    graph->undisplay(nodes[5]);
    EXPECT_FALSE(XtIsManaged(nodes[5]->baseWidget()));
    EXPECT_FALSE(nodes[5]->isDisplayed());
    graph->tearDownGraph();
    EXPECT_EQ(liveNodes, 0);
    EXPECT_EQ(graph->numNodes(), 0);
}

TEST(WfGraph, DrawsArcsAndFollowsTheCommandPanel)
{
    GraphWindow window;
    window.build();
    WfGraph* graph = window.graph;
    WfNode* root = new WfNode("root", "Root");
    WfNode* b = new WfNode("b", "Second");
    WfNode* a = new WfNode("a", "First");
    graph->add(root, -1);
    graph->add(root, b, nullptr);
    graph->add(root, a, b); // before b
    EXPECT_EQ(root->children(), (std::vector<WfNode*> {a, b}));
    for (WfNode* n : {root, a, b})
        graph->display(n);
    graph->doLayout();
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));
    EXPECT_LT(box(a).y, box(b).y);
    EXPECT_GT(box(a).x, box(root).x);

    // The arc from the root to its first child passes through the middle between them.
    Widget g = graph->graphWidget();
    int x1 = box(root).x + box(root).w, y1 = box(root).y + box(root).h / 2;
    int x2 = box(a).x, y2 = box(a).y + box(a).h / 2;
    Pixel foreground = 0;
    XtVaGetValues(g, XmNforeground, &foreground, nullptr);
    int mx = (x1 + x2) / 2, my = y1 + (y2 - y1) * (mx - x1) / (x2 - x1);
    ASSERT_TRUE(pumpUntil(
        [&] {
            XImage* img =
                XGetImage(XtDisplay(g), XtWindow(g), mx, my - 1, 1, 3, AllPlanes, ZPixmap);
            if (!img)
                return false;
            bool hit = XGetPixel(img, 0, 0) == foreground || XGetPixel(img, 0, 1) == foreground ||
                       XGetPixel(img, 0, 2) == foreground;
            XDestroyImage(img);
            return hit;
        },
        3000));

    // The option menu turns the layout, zoom widens the spacing, and items can be removed.
    WfOptionMenu* menu = graph->menu();
    ASSERT_NE(menu, nullptr);
    XtCallCallbacks(menu->findItem("verticalLayout")->baseWidget(), XmNactivateCallback, nullptr);
    EXPECT_GT(box(a).y, box(root).y + box(root).h);
    Dimension before = 0, after = 0;
    XtVaGetValues(g, FyNchildSpacing, &before, nullptr);
    graph->zoom(1);
    XtVaGetValues(g, FyNchildSpacing, &after, nullptr);
    EXPECT_EQ(after, before * 2);
    menu->findItem("horizontalLayout")->remove();
    EXPECT_EQ(menu->findItem("horizontalLayout"), nullptr);
    EXPECT_EQ(menu->size(), 1);
}

TEST(FyGraph, AutoLayoutPlacesNodesAsTheyAreManagedAndSurvivesLoops)
{
    Widget shell = theApplication->baseWidget();
    Widget g = FyCreateGraph(shell, "plainGraph", nullptr, 0);
    XtManageChild(g); // realized under the realized application shell
    Widget p = XtVaCreateWidget("p", xmFormWidgetClass, g, XmNwidth, 40, XmNheight, 20, nullptr);
    Widget c = XtVaCreateWidget("c", xmFormWidgetClass, g, XmNwidth, 40, XmNheight, 20,
                                FyNparentNode, p, nullptr);
    FyGraphManageAll(g);
    EXPECT_TRUE(XtIsManaged(p) && XtIsManaged(c));
    EXPECT_GE(c->core.x, p->core.x + 40 + 30);
    // A loop in the parent chain must not hang the layout.
    XtVaSetValues(p, FyNparentNode, c, nullptr);
    FyGraphLayout(g);
    EXPECT_EQ(p->core.x, c->core.x) << "both become roots";
    EXPECT_GE(c->core.y, p->core.y + 20 + 8);
    XtDestroyWidget(g);
}

namespace {

// Runs fn on a thread of its own with a stack of the given size, and waits for it.
void onSmallStack(size_t bytes, void (*fn)(void*), void* data)
{
    struct Call {
        void (*fn)(void*);
        void* data;
    } call {fn, data};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* c) -> void* {
                      static_cast<Call*>(c)->fn(static_cast<Call*>(c)->data);
                      return nullptr;
                  },
                  &call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// A chain of `depth` nodes of 10 by 10 pixels in the graph, each the child of the one before.
std::vector<Widget> makeChain(Widget graph, int depth)
{
    std::vector<Widget> chain;
    for (int i = 0; i < depth; i++)
        chain.push_back(XtVaCreateWidget("n", widgetClass, graph, XtNwidth, 10, XtNheight, 10,
                                         FyNparentNode, i ? chain.back() : nullptr, FyNnodePosition,
                                         i, nullptr));
    return chain;
}

// The layout walks a tree without recursion: a chain thousands of levels deep is laid out on a
// stack of a few hundred kilobytes, each level right of the one before; closed into a loop,
// every node of it becomes a root. (The graph is never realized: the layout touches no server.)
TEST(FyGraph, ADeepChainIsLaidOutOnASmallStackAndSoIsItsLoop)
{
    const int depth = 5000;
    Widget g = FyCreateGraph(theApplication->baseWidget(), "deepGraph", nullptr, 0);
    std::vector<Widget> chain = makeChain(g, depth);
    FyGraphManageAll(g);
    onSmallStack(
        256 * 1024, [](void* graph) { FyGraphLayout(static_cast<Widget>(graph)); }, g);
    // The first levels tell the order.
    for (int i = 1; i < 100; i++)
        EXPECT_GT(chain[i]->core.x, chain[i - 1]->core.x) << i;
    EXPECT_EQ(chain[99]->core.y, chain[0]->core.y);
    XtVaSetValues(chain[0], FyNparentNode, chain[depth - 1], nullptr);
    onSmallStack(
        256 * 1024, [](void* graph) { FyGraphLayout(static_cast<Widget>(graph)); }, g);
    EXPECT_EQ(chain[99]->core.x, chain[0]->core.x) << "all roots";
    EXPECT_GT(chain[99]->core.y, chain[0]->core.y);
    XtDestroyWidget(g);
}

// Windows stand at 16-bit positions: a chain 80,000 pixels long is shown through a window of
// its layout 32,767 pixels wide. The nodes shown stand one after the other (the deep levels do
// not wrap round onto the first), the others are left out, and showing the last node moves the
// window to it, its parent still shown before it.
TEST(FyGraph, AChainLongerThanAWindowPositionIsShownAWindowAtATime)
{
    const int depth = 2000;
    Widget g = FyCreateGraph(theApplication->baseWidget(), "longGraph", nullptr, 0);
    std::vector<Widget> chain = makeChain(g, depth);
    FyGraphManageAll(g);
    FyGraphLayout(g);
    auto shownInOrder = [&](int& shown) {
        std::vector<Widget> on;
        for (Widget n : chain)
            if (n->core.x >= 0 && n->core.y >= 0)
                on.push_back(n);
        shown = static_cast<int>(on.size());
        for (size_t i = 1; i < on.size(); i++)
            if (on[i]->core.x < on[i - 1]->core.x + 10 + 30)
                return false;
        return true;
    };
    int shown = 0;
    EXPECT_TRUE(shownInOrder(shown));
    EXPECT_GT(shown, 700);
    EXPECT_LT(shown, depth);
    EXPECT_GE(chain[0]->core.x, 0);
    EXPECT_LT(chain.back()->core.x, 0) << "the last level is left out";
    FyGraphShowAround(g, chain.back());
    EXPECT_TRUE(shownInOrder(shown));
    EXPECT_GT(shown, 300);
    EXPECT_GE(chain[depth - 2]->core.x, 0);
    EXPECT_GT(chain.back()->core.x, chain[depth - 2]->core.x);
    EXPECT_LT(chain[0]->core.x, 0) << "the first level is left out";
    Dimension width = 0;
    XtVaGetValues(g, XmNwidth, &width, nullptr);
    EXPECT_GE(width, chain.back()->core.x + 10);
    XtDestroyWidget(g);
}

// A node that tells its size before it has widgets, as the navigator's topics do: the graph
// makes its widget only once it comes near the view.
class SizedNode : public WfNode {
public:
    SizedNode(const char* name) : WfNode(name, name) { }
    bool estimateSize(Dimension* width, Dimension* height) override
    {
        *width = 60;
        *height = 20;
        return true;
    }
    void build(Widget parent) override
    {
        if (_w || !parent)
            return;
        _w = XtVaCreateWidget(name(), widgetClass, parent, XtNwidth, 60, XtNheight, 20,
                              XtNborderWidth, 0, nullptr);
        installDestroyHandler();
    }
};

// The scroll bars of a chain far longer than a window position reaches (the graph shows it a
// window of 32,767 pixels at a time) span the whole chain, across and down: the thumb dragged
// to the end shows the last node, back to the start the root, and wherever it is set on the
// way (the window onto the layout moving on beneath) it stays there and the graph shows the
// part of the layout it tells; an arrow's step moves the graph by a step.
// The graph's bars answer the scrolled window in its own terms; every other scroll bar of the
// program keeps the toolkit's navigator, which a record of the toolkit's library holds.
TEST(WfGraph, OnlyTheGraphsOwnBarsTakeItsTerms)
{
    GraphWindow window;
    window.build();
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));
    auto navigatorLibrary = [](WidgetClass c) {
        Dl_info info = {};
        void* trait = XmeTraitGet(reinterpret_cast<XtPointer>(c), XmQTnavigator);
        return trait && dladdr(trait, &info) && info.dli_fname ? std::string(info.dli_fname)
                                                                 : std::string();
    };
    EXPECT_NE(navigatorLibrary(xmScrollBarWidgetClass).find("libXm"), std::string::npos)
        << navigatorLibrary(xmScrollBarWidgetClass);
    for (const char* which : {XmNhorizontalScrollBar, XmNverticalScrollBar}) {
        Widget bar = nullptr;
        XtVaGetValues(window.graph->scrolledWindow(), which, &bar, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(XmIsScrollBar(bar));
        EXPECT_EQ(navigatorLibrary(XtClass(bar)).find("libXm"), std::string::npos)
            << "the graph's bar speaks in the toolkit's terms";
    }
}

TEST(WfGraph, TheScrollBarsSpanAChainLongerThanAWindowPosition)
{
    const int depth = 3000;
    struct Case {
        unsigned char orientation;
        const char* bar;
    } cases[] = {{XmHORIZONTAL, XmNhorizontalScrollBar}, {XmVERTICAL, XmNverticalScrollBar}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        GraphWindow window;
        window.build();
        WfGraph* graph = window.graph;
        std::vector<WfNode*> chain;
        for (int i = 0; i < depth; i++) {
            WfNode* n = new SizedNode(("n" + std::to_string(i)).c_str());
            if (i)
                graph->add(chain.back(), n);
            else
                graph->add(n);
            chain.push_back(n);
        }
        graph->display(chain);
        XtVaSetValues(graph->graphWidget(), FyNautoLayoutMode, 0, XmNorientation, c.orientation,
                      nullptr);
        graph->doLayout();
        window.show();
        ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));
        pumpPending();
        Widget g = graph->graphWidget(), clip = XtParent(g);
        bool across = c.orientation == XmHORIZONTAL;
        auto along = [across](int x, int y) { return across ? x : y; };
        Widget bar = nullptr;
        XtVaGetValues(graph->scrolledWindow(), c.bar, &bar, nullptr);
        ASSERT_NE(bar, nullptr);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(graph->layoutBox(chain.back(), &x, &y, &w, &h));
        ASSERT_GT(along(x, y), 100000);
        int maximum = 0, minimum = 0;
        XtVaGetValues(bar, XmNmaximum, &maximum, XmNminimum, &minimum, nullptr);
        EXPECT_EQ(minimum, 0);
        EXPECT_GE(maximum, along(x + w, y + h)) << "the bar spans the whole chain";
        // Where a node stands in the clip window, along the chain, if it is shown there.
        auto inClip = [&](WfNode* n, int* at) {
            Widget nw = n->baseWidget();
            if (!nw || !XtIsManaged(nw) || nw->core.x < 0 || nw->core.y < 0)
                return false;
            *at = along(nw->core.x + g->core.x, nw->core.y + g->core.y);
            return true;
        };
        auto shown = [&](WfNode* n) {
            int at = 0;
            int length = along(clip->core.width, clip->core.height);
            return pumpUntil([&] { return inClip(n, &at) && at >= 0 && at + 20 <= length; });
        };
        auto setValue = [&](int to) {
            int value = 0, size = 0, increment = 0, page = 0;
            XmScrollBarGetValues(bar, &value, &size, &increment, &page);
            XmScrollBarSetValues(bar, to, size, increment, page, True);
            pumpPending();
        };
        int value = 0, size = 0, increment = 0, page = 0;
        XmScrollBarGetValues(bar, &value, &size, &increment, &page);
        setValue(maximum - size);
        EXPECT_TRUE(shown(chain.back())) << "the thumb at the end shows the last node";
        XmScrollBarGetValues(bar, &value, &size, &increment, &page);
        EXPECT_EQ(value, maximum - size);
        setValue(0);
        EXPECT_TRUE(shown(chain.front())) << "the thumb at the start shows the root";
        // The nodes shown stand where the layout and the thumb's value tell.
        auto standAsTold = [&](int told) {
            int checked = 0;
            for (WfNode* n : chain) {
                int at = 0;
                if (!inClip(n, &at) || !graph->layoutBox(n, &x, &y, &w, &h))
                    continue;
                if (at != along(x, y) - told) {
                    ADD_FAILURE() << n->name() << " at " << at << ", thumb at " << told;
                    return false;
                }
                checked++;
            }
            return checked > 0;
        };
        // Set on the way, and moved on by an arrow's step, the thumb stays where it was put.
        for (int to = 0; to < maximum - size - increment; to += 9973) {
            setValue(to);
            XmScrollBarGetValues(bar, &value, &size, &increment, &page);
            ASSERT_EQ(value, to);
            ASSERT_TRUE(standAsTold(to)) << to;
            int step = increment;
            WfScrollBarMove(bar, step);
            pumpPending();
            XmScrollBarGetValues(bar, &value, &size, &increment, &page);
            ASSERT_EQ(value, to + step);
            ASSERT_TRUE(standAsTold(to + step)) << to;
        }
        // The window made smaller deep in the chain, and larger again at its end: the graph
        // stays where the thumb tells, the last node still shown.
        setValue(maximum / 2);
        Dimension wide = 0;
        XtVaGetValues(window.baseWidget(), XmNwidth, &wide, nullptr);
        XtVaSetValues(window.baseWidget(), XmNwidth, 300, XmNheight, 250, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return clip->core.width < 300; }));
        pumpPending();
        XmScrollBarGetValues(bar, &value, &size, &increment, &page);
        EXPECT_GT(value, maximum / 4);
        EXPECT_TRUE(standAsTold(value));
        setValue(maximum - size);
        EXPECT_TRUE(shown(chain.back()));
        XtVaSetValues(window.baseWidget(), XmNwidth, wide + 200, XmNheight, 500, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return clip->core.width > 300 && clip->core.height > 300; }));
        pumpPending();
        XmScrollBarGetValues(bar, &value, &size, &increment, &page);
        EXPECT_EQ(value, maximum - size);
        EXPECT_TRUE(standAsTold(value));
        EXPECT_TRUE(shown(chain.back()));
        graph->tearDownGraph();
    }
}

} // namespace
