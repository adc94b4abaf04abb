// A graph component: a scrolled graph widget holding the nodes' widgets, laid out as a tidy
// tree, and a command panel "GraphCommands" (layout choice, overview, zoom in and out).
// The graph owns its nodes.
#ifndef WF_GRAPH_H
#define WF_GRAPH_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfNode;
class WfOptionMenu;

class WfGraph : public WfComponent {
public:
    WfGraph(const char* name, Widget parent);
    virtual ~WfGraph();

    virtual const char* className();
    virtual void show();
    // Makes the graph area's pop-up zoom menu; called once, at the first show.
    virtual void buildZoomMenu(Widget parent);

    // Enters a root node (position among the roots; -1 appends).
    void add(WfNode* node, int position = -1);
    // Enters child under parent, before the sibling given (null appends).
    void add(WfNode* parent, WfNode* child, WfNode* before = nullptr);
    // Shows a node, hides it again. A node that can estimate its size has its widgets made only
    // once it comes into view; another has them made here, mapped once doLayout has placed them.
    void display(WfNode* node);
    void undisplay(WfNode* node);
    // The same for many nodes at once: the graph widget's children change once.
    void display(const std::vector<WfNode*>& nodes);
    void undisplay(const std::vector<WfNode*>& nodes);
    WfNode* find(const char* name) const;
    // Places the displayed nodes and fits the graph area to them.
    void doLayout();
    // Brings a displayed node into view, making its widgets if it has none yet.
    void reveal(WfNode* node);
    // Where the last layout put a node (which may lie beyond what a window position holds).
    bool layoutBox(WfNode* node, int* x, int* y, int* width, int* height) const;
    void forAllNodesDo(const std::function<void(WfNode*)>& fn);
    // Removes and deletes every node.
    void tearDownGraph();
    int numNodes() const { return static_cast<int>(_byName.size()); }

    Widget graphWidget() const { return _graph; }
    Widget scrolledWindow() const { return _scroller; }
    Widget commandPanel() const { return _commands; }
    WfOptionMenu* menu() const { return _menu; }

    void zoom(int in);
    // "Show Overview": the spacing shrinks until the whole graph fits the visible area (or
    // can shrink no more), and the root shows.
    void showOverview();

private:
    static void layoutChosenCallback(Widget, XtPointer, XtPointer);
    static void overviewCallback(Widget, XtPointer, XtPointer);
    static void zoomInCallback(Widget, XtPointer, XtPointer);
    static void zoomOutCallback(Widget, XtPointer, XtPointer);
    static void popupZoomMenu(Widget, XtPointer, XEvent*, Boolean*);
    static void buildItemsCallback(Widget, XtPointer, const Cardinal*, Cardinal);
    // Scrolling (WfGraphScroll.cpp): the scroll bars span the whole layout, of which the
    // graph widget holds a window (see FyGraphWindowOnto).
    static void toWindowCallback(Widget, XtPointer, XtPointer);
    static void scrolledCallback(Widget, XtPointer, XtPointer);
    static void geometryChanged(Widget, XtPointer, XEvent*, Boolean*);
    void takeOverScrollBars();
    int toWindow(Widget bar, int value);
    void scrollTo(int x, int y);
    void viewStart(int* x, int* y) const;
    void syncScrollBars();
    void enter(WfNode* node);
    void buildItems(const Cardinal* items, Cardinal count);
    static std::vector<WfNode*> preOrder(const std::vector<WfNode*>& roots);

    Widget _commands;
    Widget _scroller;
    Widget _graph;
    Widget _zoomMenu;
    WfOptionMenu* _menu;
    std::vector<WfNode*> _roots;
    std::map<std::string, WfNode*> _byName;
    // The displayed nodes of the last layout, by their index in it.
    std::vector<WfNode*> _items;
    int _zoomMenuBuilt;
    bool _movingWindow;
};

#pragma GCC visibility pop
#endif
