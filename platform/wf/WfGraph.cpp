/*
 * Builds the scrolled tree view with its layout and zoom controls, and keeps the tree of nodes in
 * step with the graph widget's items. Nodes are added, then displayed, then numbered and placed by
 * doLayout. Those numbers, held in _items and in each node's _item, are the shared key: the graph
 * widget passes them back when it wants widgets made for nodes in view. A change to the tree or to
 * what is displayed reaches the item list at the next doLayout.
 */
#include "platform/wf/WfGraph.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>

#include <algorithm>

#include "platform/fy/FyGraph.h"
#include "platform/wf/WfMenuItem.h"
#include "platform/wf/WfNode.h"
#include "platform/wf/WfOptionMenu.h"

WfGraph::WfGraph(const char* name, Widget parent)
    : WfComponent(name), _commands(nullptr), _scroller(nullptr), _graph(nullptr),
      _zoomMenu(nullptr), _menu(nullptr), _zoomMenuBuilt(0), _movingWindow(false)
{
    // Without a parent no widgets are made and _graph stays null; nodes can still be added and
    // found, but not laid out.
    if (!parent)
        return;
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, nullptr);
    installDestroyHandler();
    _commands =
        XtVaCreateManagedWidget("GraphCommands", xmRowColumnWidgetClass, _w, XmNorientation,
                                XmHORIZONTAL, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // This object deletes the menu itself, while the plain buttons go with their parent widget.
    _menu = new WfOptionMenu(_commands, "optionMenu");
    _menu->addAction("horizontalLayout", layoutChosenCallback, this);
    _menu->addAction("verticalLayout", layoutChosenCallback, this);
    _menu->show();
    Widget overview =
        XtVaCreateManagedWidget("overviewButton", xmPushButtonWidgetClass, _commands, nullptr);
    XtAddCallback(overview, XmNactivateCallback, overviewCallback, this);
    Widget zoomIn =
        XtVaCreateManagedWidget("zoomInButton", xmPushButtonWidgetClass, _commands, nullptr);
    XtAddCallback(zoomIn, XmNactivateCallback, zoomInCallback, this);
    Widget zoomOut =
        XtVaCreateManagedWidget("zoomOutButton", xmPushButtonWidgetClass, _commands, nullptr);
    XtAddCallback(zoomOut, XmNactivateCallback, zoomOutCallback, this);
    _scroller = XtVaCreateManagedWidget(
        "graphWindow", xmScrolledWindowWidgetClass, _w, XmNscrollingPolicy, XmAUTOMATIC,
        XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _commands, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
        XmNwidth, 400, XmNheight, 300, nullptr);
    Arg args[2];
    XtSetArg(args[0], XmNmarginWidth, 10);
    XtSetArg(args[1], XmNmarginHeight, 10);
    _graph = FyCreateGraph(_scroller, "graph", args, 2);
    FyGraphSetBuilder(_graph, buildItemsCallback, this);
    // This works on _graph and on its parent, the clip window, so it has to follow the graph's
    // creation.
    takeOverScrollBars();
    XtManageChild(_graph);
}

WfGraph::~WfGraph()
{
    tearDownGraph();
    // A widget that outlives this object must not keep a builder pointing at it.
    if (_w && _graph)
        FyGraphSetBuilder(_graph, nullptr, nullptr);
    delete _menu;
}

const char* WfGraph::className()
{
    return "WfGraph";
}

void WfGraph::show()
{
    // Built here and not in the constructor, where the virtual call would not reach a derived
    // class's buildZoomMenu.
    if (!_zoomMenuBuilt && _graph) {
        _zoomMenuBuilt = 1;
        buildZoomMenu(_graph);
    }
    WfComponent::show();
}

void WfGraph::buildZoomMenu(Widget parent)
{
    _zoomMenu = XmCreatePopupMenu(parent, const_cast<char*>("zoomMenu"), nullptr, 0);
    Widget in = XtVaCreateManagedWidget("zoomIn", xmPushButtonWidgetClass, _zoomMenu, nullptr);
    XtAddCallback(in, XmNactivateCallback, zoomInCallback, this);
    Widget out = XtVaCreateManagedWidget("zoomOut", xmPushButtonWidgetClass, _zoomMenu, nullptr);
    XtAddCallback(out, XmNactivateCallback, zoomOutCallback, this);
    XtAddEventHandler(parent, ButtonPressMask, False, popupZoomMenu, this);
}

void WfGraph::popupZoomMenu(Widget, XtPointer clientData, XEvent* event, Boolean*)
{
    WfGraph* self = static_cast<WfGraph*>(clientData);
    // The event mask lets presses of every button through, so the choice of button is made here.
    if (event->xbutton.button != Button3 || !self->_zoomMenu)
        return;
    // The position has to be set first, as managing a popup menu posts it.
    XmMenuPosition(self->_zoomMenu, &event->xbutton);
    XtManageChild(self->_zoomMenu);
}

void WfGraph::enter(WfNode* node)
{
    node->_graph = this;
    // Nodes of the same name share one entry: find returns the one entered last, though both stay
    // in the tree.
    _byName[node->name()] = node;
}

void WfGraph::add(WfNode* node, int position)
{
    // A node with _graph set already belongs to a graph; entering it again would have it owned,
    // and deleted, twice.
    if (!node || node->_graph)
        return;
    enter(node);
    // With three roots, position 0 puts the node first, while -1, 3 or 7 append it.
    if (position < 0 || position >= static_cast<int>(_roots.size()))
        _roots.push_back(node);
    else
        _roots.insert(_roots.begin() + position, node);
}

void WfGraph::add(WfNode* parent, WfNode* child, WfNode* before)
{
    // The parent must have been entered in this same graph before its children.
    if (!parent || !child || child->_graph || parent->_graph != this)
        return;
    enter(child);
    child->_parent = parent;
    auto& kids = parent->_children;
    // If before is not among the parent's children, find gives the end and the child is appended.
    auto at = before ? std::find(kids.begin(), kids.end(), before) : kids.end();
    kids.insert(at, child);
}

void WfGraph::display(WfNode* node)
{
    display(std::vector<WfNode*> {node});
}

void WfGraph::undisplay(WfNode* node)
{
    undisplay(std::vector<WfNode*> {node});
}

void WfGraph::display(const std::vector<WfNode*>& nodes)
{
    if (!_graph)
        return;
    std::vector<Widget> manage;
    for (WfNode* node : nodes) {
        if (!node || node->_graph != this)
            continue;
        // Set even when no widget is made here, since doLayout and buildItems go by this flag.
        node->_displayed = 1;
        Dimension width = 0, height = 0;
        if (!node->baseWidget() && !node->estimateSize(&width, &height)) {
            node->build(_graph);
            if (node->baseWidget())
                XtSetMappedWhenManaged(node->baseWidget(), False);
        }
        if (node->baseWidget() && !XtIsManaged(node->baseWidget()))
            manage.push_back(node->baseWidget());
    }
    if (!manage.empty())
        XtManageChildren(manage.data(), static_cast<Cardinal>(manage.size()));
}

void WfGraph::undisplay(const std::vector<WfNode*>& nodes)
{
    std::vector<Widget> unmanage;
    for (WfNode* node : nodes) {
        if (!node || node->_graph != this)
            continue;
        node->_displayed = 0;
        if (node->baseWidget() && XtIsManaged(node->baseWidget()))
            unmanage.push_back(node->baseWidget());
    }
    if (!unmanage.empty())
        XtUnmanageChildren(unmanage.data(), static_cast<Cardinal>(unmanage.size()));
}

WfNode* WfGraph::find(const char* name) const
{
    if (!name)
        return nullptr;
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

// Tells the graph widget the tree of the displayed nodes, each under its parent if that is
// displayed too, siblings in the order they were added in; a node without widgets has the
// size it estimates. The widget then asks for the widgets of the nodes in view.
void WfGraph::doLayout()
{
    if (!_graph)
        return;
    _items.clear();
    std::vector<FyGraphItem> items;
    for (WfNode* n : preOrder(_roots)) {
        // Cleared first, so that a node hidden since the last layout does not keep its old number.
        n->_item = -1;
        if (!n->_displayed)
            continue;
        // Pre-order guarantees that the parent was handled earlier in this loop. With root A as
        // item 0, its child B gets parent 0; if A is hidden, its _item is -1 and B is entered with
        // -1, just as a root is.
        FyGraphItem item = {n->_parent ? n->_parent->_item : -1, 0, 0, n->baseWidget()};
        // With neither a widget nor an estimate there is no size to lay out, so the node is left
        // out and keeps -1.
        if (!item.widget && !n->estimateSize(&item.width, &item.height))
            continue;
        // The index must be the same in items and _items, as buildItems finds nodes by the number
        // the widget gives.
        n->_item = static_cast<int>(items.size());
        items.push_back(item);
        _items.push_back(n);
    }
    // _items is complete by now, so a request for widgets made during this call finds its nodes.
    FyGraphSetItems(_graph, items.data(), static_cast<Cardinal>(items.size()));
    FyGraphAdjustSize(_graph);
    for (WfNode* n : _items)
        if (n->baseWidget())
            XtSetMappedWhenManaged(n->baseWidget(), True);
    // The layout may have changed its extent, which the scroll bars have to span.
    syncScrollBars();
}

void WfGraph::buildItemsCallback(Widget, XtPointer clientData, const Cardinal* items,
                                 Cardinal count)
{
    static_cast<WfGraph*>(clientData)->buildItems(items, count);
}

// Makes the widgets of the displayed nodes that came into view; they are managed unmapped
// first, as a node takes its size only once managed, and mapped once placed.
void WfGraph::buildItems(const Cardinal* items, Cardinal count)
{
    std::vector<std::pair<Cardinal, Widget>> made;
    std::vector<Widget> manage;
    for (Cardinal i = 0; i < count; i++) {
        if (items[i] >= _items.size())
            continue;
        WfNode* n = _items[items[i]];
        // The node may have been hidden since the layout that numbered it.
        if (!n->_displayed)
            continue;
        if (!n->baseWidget())
            n->build(_graph);
        Widget w = n->baseWidget();
        if (!w)
            continue;
        // A widget that existed already is handed over as well, not just the new ones.
        made.emplace_back(items[i], w);
        if (!XtIsManaged(w)) {
            XtSetMappedWhenManaged(w, False);
            manage.push_back(w);
        }
    }
    if (!manage.empty())
        XtManageChildren(manage.data(), static_cast<Cardinal>(manage.size()));
    for (const auto& [item, w] : made)
        FyGraphSetItemWidget(_graph, item, w);
    for (const auto& m : made)
        XtSetMappedWhenManaged(m.second, True);
}

bool WfGraph::layoutBox(WfNode* node, int* x, int* y, int* width, int* height) const
{
    // The tests run left to right, so for a node left out of the last layout the results are not
    // written.
    return node && node->_graph == this && node->_item >= 0 && _graph &&
           FyGraphItemBox(_graph, static_cast<Cardinal>(node->_item), x, y, width, height);
}

void WfGraph::forAllNodesDo(const std::function<void(WfNode*)>& fn)
{
    // The walk runs over a list taken beforehand: nodes that fn adds are not visited, and fn must
    // not delete nodes still to come.
    for (WfNode* n : preOrder(_roots))
        fn(n);
}

// Every node under the roots, each before its children, siblings in order.
std::vector<WfNode*> WfGraph::preOrder(const std::vector<WfNode*>& roots)
{
    std::vector<WfNode*> all, todo(roots.rbegin(), roots.rend());
    while (!todo.empty()) {
        WfNode* n = todo.back();
        todo.pop_back();
        all.push_back(n);
        // Pushed in reverse, so that the first child is popped first: A with children B and C
        // leaves C, B on the stack and yields A, B, C. The stack also spares deep trees any
        // recursion.
        todo.insert(todo.end(), n->_children.rbegin(), n->_children.rend());
    }
    return all;
}

void WfGraph::tearDownGraph()
{
    std::vector<WfNode*> roots;
    // The members are emptied before any node is deleted, so a lookup made meanwhile finds no
    // dying node.
    roots.swap(_roots);
    _byName.clear();
    _items.clear();
    if (_w && _graph)
        FyGraphSetItems(_graph, nullptr, 0);
    // Children go before their parents, once the graph widget has let go of them all at once
    // (it looks over all its children at each change).
    std::vector<WfNode*> all = preOrder(roots);
    // This still works with _roots empty, as undisplay checks each node's own _graph.
    undisplay(all);
    // Pre-order read backwards puts children first: A, B, C is deleted as C, B, A.
    for (auto n = all.rbegin(); n != all.rend(); ++n)
        delete *n;
}

void WfGraph::zoom(int in)
{
    if (!_graph)
        return;
    Dimension child = 0, sibling = 0;
    XtVaGetValues(_graph, FyNchildSpacing, &child, FyNsiblingSpacing, &sibling, nullptr);
    // Zooming changes the spacing, not the nodes. A child spacing of 40 becomes 80 or 20; 300
    // stops at 480, and 3 halves to 1 and is raised to 2. The floors above zero matter, as
    // doubling 0 would never widen the graph again.
    child = in ? std::min<Dimension>(child * 2, 480) : std::max<Dimension>(child / 2, 2);
    sibling = in ? std::min<Dimension>(sibling * 2, 240) : std::max<Dimension>(sibling / 2, 1);
    XtVaSetValues(_graph, FyNchildSpacing, child, FyNsiblingSpacing, sibling, nullptr);
    doLayout();
}

void WfGraph::layoutChosenCallback(Widget w, XtPointer clientData, XtPointer)
{
    WfGraph* self = static_cast<WfGraph*>(clientData);
    // The name of the chosen menu entry carries the choice; any name but verticalLayout means
    // horizontal.
    unsigned char orientation =
        std::string(XtName(w)) == "verticalLayout" ? XmVERTICAL : XmHORIZONTAL;
    XtVaSetValues(self->_graph, XmNorientation, orientation, nullptr);
    self->doLayout();
}

void WfGraph::overviewCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<WfGraph*>(clientData)->showOverview();
}

void WfGraph::showOverview()
{
    if (!_graph)
        return;
    // The graph's parent is the scrolled window's clip window, whose size is the visible area.
    Widget clip = XtParent(_graph);
    auto fits = [this, clip] {
        Dimension w = 0, h = 0, cw = 0, ch = 0;
        XtVaGetValues(_graph, XmNwidth, &w, XmNheight, &h, nullptr);
        XtVaGetValues(clip, XmNwidth, &cw, XmNheight, &ch, nullptr);
        return w <= cw && h <= ch;
    };
    auto leastSpacing = [this] {
        Dimension child = 0, sibling = 0;
        XtVaGetValues(_graph, FyNchildSpacing, &child, FyNsiblingSpacing, &sibling, nullptr);
        // These limits must match the floors in zoom: were they lower, the loop below would not
        // end for a graph too large to fit.
        return child <= 2 && sibling <= 1;
    };
    // Each zoom lays the graph out again, so fits sees new sizes. From spacings of 40 and 20 at
    // most four steps follow: 20 and 10, 10 and 5, 5 and 2, 2 and 1.
    while (!fits() && !leastSpacing())
        zoom(0);
    // Just the first root is brought into view, and reveal does nothing if the last layout left it
    // out.
    if (!_roots.empty())
        reveal(_roots.front());
}

void WfGraph::zoomInCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<WfGraph*>(clientData)->zoom(1);
}

void WfGraph::zoomOutCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<WfGraph*>(clientData)->zoom(0);
}
