#include "platform/fy/FyGraph.h"

#include "platform/fy/FyCoreClass.h"
#include "platform/fy/FyTreeLayout.h"

#include <Xm/DrawingAP.h>
#include <Xm/ManagerP.h>
#include <Xm/XmP.h>
#include <X11/CompositeP.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

struct FyGraphClassPart {
    XtPointer extension;
};

struct FyGraphClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    XmDrawingAreaClassPart drawing_area_class;
    FyGraphClassPart graph_class;
};

// One node of the laid-out tree: its parent's index (-1 for a root), its outer size, its widget
// if it has one, and its place in the last layout, which may lie beyond what a window position
// holds.
struct Item {
    int parent;
    int width;
    int height;
    Widget widget;
    int x;
    int y;
    bool parked; // left out of the graph's window onto the layout
    bool gone; // its widget was destroyed, and the tree was taken from the widgets
};

struct Model {
    std::vector<Item> items;
    bool client = false; // the items came from FyGraphSetItems, not from the managed children
    bool resized = false; // a widget handed to an item had another size than the item
    bool building = false;
    // The layout's far corner, margins included, once worked out (see layoutEnd).
    bool endKnown = false;
    int right = 0;
    int bottom = 0;
    FyGraphBuildProc build = nullptr;
    XtPointer closure = nullptr;
};

struct FyGraphPart {
    int auto_layout_mode;
    int arc_draw_mode;
    Dimension child_spacing;
    Dimension sibling_spacing;
    unsigned char orientation;
    GC arc_gc;
    // Where the graph's window onto the layout starts (see placeNodes).
    int origin_x;
    int origin_y;
    Model* model;
};

struct FyGraphRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    XmDrawingAreaPart drawing_area;
    FyGraphPart graph;
};

struct FyGraphConstraintPart {
    Widget parent_node;
    int node_position;
    int item; // the child's item in the last layout, -1 for none
};

struct FyGraphConstraintRec {
    XmManagerConstraintPart manager;
    XmDrawingAreaConstraintPart drawing_area;
    FyGraphConstraintPart graph;
};

typedef FyGraphRec* FyGraphWidget;

FyGraphPart& part(Widget w)
{
    return reinterpret_cast<FyGraphWidget>(w)->graph;
}

FyGraphConstraintPart& constraintOf(Widget child)
{
    return reinterpret_cast<FyGraphConstraintRec*>(child->core.constraints)->graph;
}

#define OFFSET(f) XtOffsetOf(FyGraphRec, graph.f)
XtResource resources[] = {
    {const_cast<char*>(FyNautoLayoutMode), const_cast<char*>(FyCAutoLayoutMode),
     const_cast<char*>(XmRInt), sizeof(int), OFFSET(auto_layout_mode),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    {const_cast<char*>(FyNarcDrawMode), const_cast<char*>(FyCArcDrawMode),
     const_cast<char*>(XmRInt), sizeof(int), OFFSET(arc_draw_mode), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
    {const_cast<char*>(FyNchildSpacing), const_cast<char*>(FyCChildSpacing),
     const_cast<char*>(XmRDimension), sizeof(Dimension), OFFSET(child_spacing),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(30)},
    {const_cast<char*>(FyNsiblingSpacing), const_cast<char*>(FyCSiblingSpacing),
     const_cast<char*>(XmRDimension), sizeof(Dimension), OFFSET(sibling_spacing),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(8)},
    {const_cast<char*>(XmNorientation), const_cast<char*>(XmCOrientation),
     const_cast<char*>(XmROrientation), sizeof(unsigned char), OFFSET(orientation),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(XmHORIZONTAL)},
};
#undef OFFSET

#define COFFSET(f) XtOffsetOf(FyGraphConstraintRec, graph.f)
XtResource constraintResources[] = {
    {const_cast<char*>(FyNparentNode), const_cast<char*>(FyCParentNode),
     const_cast<char*>(XmRWidget), sizeof(Widget), COFFSET(parent_node),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(FyNnodePosition), const_cast<char*>(FyCNodePosition),
     const_cast<char*>(XmRInt), sizeof(int), COFFSET(node_position),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(-1)},
};
#undef COFFSET

WidgetClass superclass()
{
    return reinterpret_cast<WidgetClass>(&xmDrawingAreaClassRec);
}

void redraw(Widget w)
{
    if (XtIsRealized(w))
        XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

Model& model(Widget graph)
{
    return *part(graph).model;
}

void initialize(Widget, Widget created, ArgList, Cardinal*)
{
    part(created).arc_gc = nullptr;
    part(created).origin_x = part(created).origin_y = 0;
    part(created).model = new Model;
}

void constraintInitialize(Widget, Widget created, ArgList, Cardinal*)
{
    constraintOf(created).item = -1;
}

// The item of a child, if the child is still its widget.
Item* itemOf(Widget child)
{
    Model& m = model(XtParent(child));
    int i = constraintOf(child).item;
    if (i < 0 || i >= static_cast<int>(m.items.size()) ||
        m.items[static_cast<size_t>(i)].widget != child)
        return nullptr;
    return &m.items[static_cast<size_t>(i)];
}

// A destroyed node's item forgets it: a client's item may be built again, a child's is gone.
void constraintDestroy(Widget child)
{
    if (Item* it = itemOf(child)) {
        it->widget = nullptr;
        it->gone = !model(XtParent(child)).client;
        model(XtParent(child)).endKnown = false;
    }
}

void destroy(Widget w)
{
    if (part(w).arc_gc)
        XtReleaseGC(w, part(w).arc_gc);
    delete part(w).model;
    part(w).model = nullptr;
}

GC arcGC(Widget w)
{
    FyGraphPart& g = part(w);
    if (!g.arc_gc) {
        XGCValues values;
        values.foreground = reinterpret_cast<FyGraphWidget>(w)->manager.foreground;
        values.line_width = 1;
        g.arc_gc = XtGetGC(w, GCForeground | GCLineWidth, &values);
    }
    return g.arc_gc;
}

std::vector<Widget> managedNodes(Widget graph)
{
    CompositeWidget cw = reinterpret_cast<CompositeWidget>(graph);
    std::vector<Widget> nodes;
    for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
        Widget child = cw->composite.children[i];
        if (XtIsManaged(child) && !child->core.being_destroyed)
            nodes.push_back(child);
    }
    return nodes;
}

// The managed parent node of a managed child, or null for a root.
Widget managedParent(Widget child, const std::set<Widget>& managed)
{
    Widget p = constraintOf(child).parent_node;
    return p && p != child && managed.count(p) ? p : nullptr;
}

int outerWidth(Widget w)
{
    return w->core.width + 2 * w->core.border_width;
}
int outerHeight(Widget w)
{
    return w->core.height + 2 * w->core.border_width;
}

// Whether each node's chain of managed parents ends at a root rather than looping; a node
// whose chain loops (or runs into a loop) is made a root. Each chain is followed once.
std::map<Widget, Widget> treeParents(const std::vector<Widget>& nodes,
                                     const std::set<Widget>& managed)
{
    enum State { UNSEEN, ON_PATH, ENDS, LOOPS };
    std::map<Widget, State> state;
    std::map<Widget, Widget> parents;
    for (Widget n : nodes) {
        std::vector<Widget> path;
        Widget up = n;
        State end = ENDS;
        for (; up; up = managedParent(up, managed)) {
            State& s = state[up];
            if (s == ENDS || s == LOOPS) {
                end = s;
                break;
            }
            if (s == ON_PATH) {
                end = LOOPS;
                break;
            }
            s = ON_PATH;
            path.push_back(up);
        }
        for (Widget w : path)
            state[w] = end;
    }
    for (Widget n : nodes)
        parents[n] = state[n] == ENDS ? managedParent(n, managed) : nullptr;
    return parents;
}

bool byPosition(Widget a, Widget b)
{
    return constraintOf(a).node_position < constraintOf(b).node_position;
}

// The tree as the managed children and their parent constraints tell it.
void itemsFromChildren(Widget graph)
{
    std::vector<Widget> nodes = managedNodes(graph);
    std::stable_sort(nodes.begin(), nodes.end(), byPosition);
    std::set<Widget> managed(nodes.begin(), nodes.end());
    std::map<Widget, Widget> parents = treeParents(nodes, managed);
    std::map<Widget, int> index;
    for (size_t i = 0; i < nodes.size(); i++)
        index[nodes[i]] = static_cast<int>(i);
    Model& m = model(graph);
    m.client = false;
    m.items.assign(nodes.size(), Item {});
    for (size_t i = 0; i < nodes.size(); i++) {
        Widget p = parents[nodes[i]];
        m.items[i].parent = p ? index[p] : -1;
        m.items[i].widget = nodes[i];
        constraintOf(nodes[i]).item = static_cast<int>(i);
    }
}

// Places the items, taking the size of those that have a widget from it.
void layOut(Widget graph)
{
    FyGraphPart& g = part(graph);
    bool horizontal = g.orientation != XmVERTICAL;
    std::vector<Item>& items = model(graph).items;
    std::vector<FyTreeNode> nodes(items.size());
    for (size_t i = 0; i < items.size(); i++) {
        Item& it = items[i];
        if (it.widget) {
            it.width = outerWidth(it.widget);
            it.height = outerHeight(it.widget);
        }
        nodes[i] = {it.parent, horizontal ? it.width : it.height, horizontal ? it.height : it.width,
                    0, 0};
    }
    XmDrawingAreaPart& da = reinterpret_cast<FyGraphWidget>(graph)->drawing_area;
    FyTreeSpacing spacing = {horizontal ? da.margin_width : da.margin_height,
                             horizontal ? da.margin_height : da.margin_width, g.child_spacing,
                             g.sibling_spacing};
    FyLayOutTree(nodes, spacing);
    model(graph).endKnown = false;
    for (size_t i = 0; i < items.size(); i++) {
        items[i].x = horizontal ? nodes[i].at : nodes[i].offset;
        items[i].y = horizontal ? nodes[i].offset : nodes[i].at;
    }
}

// The part of the graph its parent shows, in the graph's coordinates.
XRectangle viewOf(Widget graph)
{
    Widget parent = XtParent(graph);
    int x = std::max(0, -graph->core.x), y = std::max(0, -graph->core.y);
    int right = std::min<int>(graph->core.width, parent->core.width - graph->core.x);
    int bottom = std::min<int>(graph->core.height, parent->core.height - graph->core.y);
    return {static_cast<short>(x), static_cast<short>(y),
            static_cast<unsigned short>(std::max(0, right - x)),
            static_cast<unsigned short>(std::max(0, bottom - y))};
}

struct Box {
    int left, top, right, bottom;
    bool meets(const Box& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

Box boxOf(Widget graph, const Item& it)
{
    int x = it.x - part(graph).origin_x, y = it.y - part(graph).origin_y;
    return {x, y, x + it.width, y + it.height};
}

void moveWidget(Widget graph, const Item& it);
void fitSize(Widget graph);

// Whether an arc's end is drawn: its node is in the window and, if it has a widget, managed.
bool shows(const Item& it)
{
    return !it.parked && !it.gone && (!it.widget || XtIsManaged(it.widget));
}

void drawArc(Widget w, const Item& p, const Item& child, bool horizontal)
{
    Box a = boxOf(w, p), b = boxOf(w, child);
    int x1, y1, x2, y2;
    if (horizontal) {
        x1 = a.right, y1 = (a.top + a.bottom) / 2;
        x2 = b.left, y2 = (b.top + b.bottom) / 2;
    } else {
        x1 = (a.left + a.right) / 2, y1 = a.bottom;
        x2 = (b.left + b.right) / 2, y2 = b.top;
    }
    GC gc = arcGC(w);
    Display* dpy = XtDisplay(w);
    if (part(w).arc_draw_mode != 1) {
        XDrawLine(dpy, XtWindow(w), gc, x1, y1, x2, y2);
        return;
    }
    XPoint pts[4];
    pts[0] = {static_cast<short>(x1), static_cast<short>(y1)};
    if (horizontal) {
        int mid = (x1 + x2) / 2;
        pts[1] = {static_cast<short>(mid), static_cast<short>(y1)};
        pts[2] = {static_cast<short>(mid), static_cast<short>(y2)};
    } else {
        int mid = (y1 + y2) / 2;
        pts[1] = {static_cast<short>(x1), static_cast<short>(mid)};
        pts[2] = {static_cast<short>(x2), static_cast<short>(mid)};
    }
    pts[3] = {static_cast<short>(x2), static_cast<short>(y2)};
    XDrawLines(dpy, XtWindow(w), gc, pts, 4, CoordModeOrigin);
}

// The arcs that cross the part shown (and the region exposed): a deep tree's others cost no
// drawing request.
void drawArcs(Widget w, Region region)
{
    if (!XtIsRealized(w))
        return;
    XRectangle view = viewOf(w);
    Box shown = {view.x, view.y, view.x + view.width, view.y + view.height};
    bool horizontal = part(w).orientation != XmVERTICAL;
    const std::vector<Item>& items = model(w).items;
    for (const Item& child : items) {
        if (child.parent < 0)
            continue;
        const Item& p = items[static_cast<size_t>(child.parent)];
        if (!shows(p) || !shows(child))
            continue;
        Box a = boxOf(w, p), b = boxOf(w, child);
        Box around = {std::min(a.left, b.left), std::min(a.top, b.top),
                      std::max(a.right, b.right) + 1, std::max(a.bottom, b.bottom) + 1};
        if (!around.meets(shown))
            continue;
        if (region &&
            XRectInRegion(region, around.left, around.top,
                          static_cast<unsigned>(around.right - around.left),
                          static_cast<unsigned>(around.bottom - around.top)) == RectangleOut)
            continue;
        drawArc(w, p, child, horizontal);
    }
}

// Windows stand at 16-bit positions, so a layout deeper or wider than that is shown through a
// window of that span: the nodes inside it are placed relative to its origin, the others are
// parked left of and above the graph, where nothing of them shows (they would otherwise wrap
// round and be drawn over the first levels). An origin that leaves every node out goes back
// to the layout's start.
const int fySpan = 32767;

bool placeInside(const Item& it, int x, int y)
{
    return x >= 0 && y >= 0 && x + it.width <= fySpan && y + it.height <= fySpan;
}

void moveWidget(Widget graph, const Item& it)
{
    if (!it.widget)
        return;
    Box b = boxOf(graph, it);
    if (it.parked)
        b.left = b.top = -fySpan;
    XtMoveWidget(it.widget, static_cast<Position>(b.left), static_cast<Position>(b.top));
}

void placeNodes(Widget graph)
{
    FyGraphPart& g = part(graph);
    std::vector<Item>& items = model(graph).items;
    bool any = false;
    for (const Item& it : items)
        any = any || placeInside(it, it.x - g.origin_x, it.y - g.origin_y);
    if (!any)
        g.origin_x = g.origin_y = 0;
    for (Item& it : items) {
        it.parked = !placeInside(it, it.x - g.origin_x, it.y - g.origin_y);
        moveWidget(graph, it);
    }
    redraw(graph);
}

// The size just large enough for the nodes in the graph's window and its margins.
XtWidgetGeometry wantedSize(Widget graph)
{
    XmDrawingAreaPart& da = reinterpret_cast<FyGraphWidget>(graph)->drawing_area;
    int right = 0, bottom = 0;
    for (const Item& it : model(graph).items) {
        if (it.parked || it.gone)
            continue;
        Box b = boxOf(graph, it);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    XtWidgetGeometry size = {};
    size.request_mode = CWWidth | CWHeight;
    size.width = static_cast<Dimension>(std::clamp(right + da.margin_width, 1, fySpan));
    size.height = static_cast<Dimension>(std::clamp(bottom + da.margin_height, 1, fySpan));
    return size;
}

void fitSize(Widget graph)
{
    XtWidgetGeometry size = wantedSize(graph);
    XtVaSetValues(graph, XmNwidth, size.width, XmNheight, size.height, nullptr);
}

// The size the laid-out nodes take, not the drawing area's span of the children: most nodes of
// a large tree have none.
XtGeometryResult queryGeometry(Widget w, XtWidgetGeometry* intended, XtWidgetGeometry* preferred)
{
    if (model(w).items.empty())
        return superclass()->core_class.query_geometry(w, intended, preferred);
    *preferred = wantedSize(w);
    if ((intended->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
        intended->width == preferred->width && intended->height == preferred->height)
        return XtGeometryYes;
    if (preferred->width == w->core.width && preferred->height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

// Asks the builder for the widgets of the items near the part shown: that part and as much
// again around it, so that scrolling a little finds its nodes made. Items whose widget comes
// out of another size than they had make the tree laid out again, and the part looked at again.
void buildInView(Widget graph)
{
    Model& m = model(graph);
    if (!m.build || m.building)
        return;
    m.building = true;
    for (int round = 0; round < 4; round++) {
        XRectangle view = viewOf(graph);
        Box near = {view.x - view.width, view.y - view.height, view.x + 2 * view.width,
                    view.y + 2 * view.height};
        std::vector<Cardinal> wanted;
        for (size_t i = 0; i < m.items.size(); i++) {
            const Item& it = m.items[i];
            if (!it.widget && !it.parked && !it.gone && boxOf(graph, it).meets(near))
                wanted.push_back(static_cast<Cardinal>(i));
        }
        if (wanted.empty())
            break;
        m.resized = false;
        m.build(graph, m.closure, wanted.data(), static_cast<Cardinal>(wanted.size()));
        if (!m.resized)
            break;
        layOut(graph);
        placeNodes(graph);
        fitSize(graph);
    }
    m.building = false;
}

void expose(Widget w, XEvent* event, Region region)
{
    if (superclass()->core_class.expose)
        superclass()->core_class.expose(w, event, region);
    drawArcs(w, region);
    buildInView(w);
}

// The graph places its children itself (FyGraphLayout) and takes its size from them only when
// asked (FyGraphAdjustSize): a child's request is granted as it stands. The drawing area would
// look over every child at each request, and each node of a deep tree makes one as it is
// realized.
XtGeometryResult geometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*)
{
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryYes;
    if (request->request_mode & CWX)
        child->core.x = request->x;
    if (request->request_mode & CWY)
        child->core.y = request->y;
    if (request->request_mode & CWWidth)
        child->core.width = request->width;
    if (request->request_mode & CWHeight)
        child->core.height = request->height;
    if (request->request_mode & CWBorderWidth)
        child->core.border_width = request->border_width;
    return XtGeometryYes;
}

// A graph with a layout takes its size from it, not from the drawing area, which would move
// every child left of or above its margins onto them (the nodes parked outside the graph's
// window too) and ask for the size of the children it has for a moment (most nodes of a large
// tree have no widget): a scrolled window above would scroll back to fit that size.
void changeManaged(Widget w)
{
    if (part(w).auto_layout_mode && !model(w).client)
        FyGraphLayout(w);
    if (model(w).items.empty()) {
        reinterpret_cast<CompositeWidgetClass>(superclass())->composite_class.change_managed(w);
    } else {
        for (const Item& it : model(w).items)
            moveWidget(w, it);
        fitSize(w);
        XmeNavigChangeManaged(w);
    }
    redraw(w);
}

Boolean setValues(Widget old, Widget, Widget w, ArgList, Cardinal*)
{
    FyGraphPart& o = part(old);
    FyGraphPart& n = part(w);
    bool geometry = o.child_spacing != n.child_spacing || o.sibling_spacing != n.sibling_spacing ||
                    o.orientation != n.orientation;
    if (reinterpret_cast<FyGraphWidget>(old)->manager.foreground !=
            reinterpret_cast<FyGraphWidget>(w)->manager.foreground &&
        n.arc_gc) {
        XtReleaseGC(w, n.arc_gc);
        n.arc_gc = nullptr;
    }
    if (geometry && n.auto_layout_mode)
        FyGraphLayout(w);
    return geometry || o.arc_draw_mode != n.arc_draw_mode;
}

Boolean constraintSetValues(Widget old, Widget, Widget child, ArgList, Cardinal*)
{
    Widget graph = XtParent(child);
    if ((constraintOf(old).parent_node != constraintOf(child).parent_node ||
         constraintOf(old).node_position != constraintOf(child).node_position) &&
        part(graph).auto_layout_mode && XtIsManaged(child) && !model(graph).client) {
        FyGraphLayout(graph);
        redraw(graph);
    }
    return False;
}

CoreClassPart graphCoreClassPart()
{
    CoreClassPart core =
        FyCoreClassPart(superclass(), "FyGraph", sizeof(FyGraphRec), initialize, resources,
                        XtNumber(resources), destroy, expose, setValues);
    core.query_geometry = queryGeometry;
    return core;
}

FyGraphClassRec fyGraphClassRec = {
    graphCoreClassPart(),
    {
        geometryManager, // geometry_manager
        changeManaged, // change_managed
        XtInheritInsertChild, // insert_child
        XtInheritDeleteChild, // delete_child
        nullptr, // extension
    },
    {
        constraintResources, // resources
        XtNumber(constraintResources), // num_resources
        sizeof(FyGraphConstraintRec), // constraint_size
        constraintInitialize, // initialize
        constraintDestroy, // destroy
        constraintSetValues, // set_values
        nullptr, // extension
    },
    {
        XtInheritTranslations, // translations
        nullptr, // syn_resources
        0, // num_syn_resources
        nullptr, // syn_constraint_resources
        0, // num_syn_constraint_resources
        XmInheritParentProcess, // parent_process
        nullptr, // extension
    },
    {nullptr}, // drawing area
    {nullptr}, // graph
};

bool isGraph(Widget graph)
{
    return graph && XtIsSubclass(graph, fyGraphWidgetClass) && part(graph).model;
}

} // namespace

WidgetClass fyGraphWidgetClass = reinterpret_cast<WidgetClass>(&fyGraphClassRec);

Widget FyCreateGraph(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    return XtCreateWidget(name, fyGraphWidgetClass, parent, args, numArgs);
}

void FyGraphLayout(Widget graph)
{
    if (!isGraph(graph))
        return;
    if (!model(graph).client)
        itemsFromChildren(graph);
    layOut(graph);
    placeNodes(graph);
    buildInView(graph);
}

void FyGraphSetBuilder(Widget graph, FyGraphBuildProc build, XtPointer closure)
{
    if (!isGraph(graph))
        return;
    model(graph).build = build;
    model(graph).closure = closure;
}

void FyGraphSetItems(Widget graph, const FyGraphItem* items, Cardinal count)
{
    if (!isGraph(graph))
        return;
    Model& m = model(graph);
    m.client = true;
    m.items.assign(count, Item {});
    for (Cardinal i = 0; i < count; i++) {
        Item& it = m.items[i];
        it.parent = items[i].parent < static_cast<int>(i) ? items[i].parent : -1;
        it.width = items[i].width;
        it.height = items[i].height;
        it.widget =
            items[i].widget && XtParent(items[i].widget) == graph ? items[i].widget : nullptr;
        if (it.widget)
            constraintOf(it.widget).item = static_cast<int>(i);
    }
    layOut(graph);
    placeNodes(graph);
    buildInView(graph);
}

void FyGraphSetItemWidget(Widget graph, Cardinal item, Widget widget)
{
    if (!isGraph(graph) || item >= model(graph).items.size() || !widget ||
        XtParent(widget) != graph)
        return;
    Model& m = model(graph);
    Item& it = m.items[item];
    it.widget = widget;
    constraintOf(widget).item = static_cast<int>(item);
    if (it.width != outerWidth(widget) || it.height != outerHeight(widget)) {
        it.width = outerWidth(widget);
        it.height = outerHeight(widget);
        m.resized = true;
    }
    moveWidget(graph, it);
    if (m.resized && !m.building) {
        m.resized = false;
        layOut(graph);
        placeNodes(graph);
        FyGraphAdjustSize(graph);
    }
}

Boolean FyGraphItemBox(Widget graph, Cardinal item, int* x, int* y, int* width, int* height)
{
    if (!isGraph(graph) || item >= model(graph).items.size())
        return False;
    const Item& it = model(graph).items[item];
    *x = it.x;
    *y = it.y;
    *width = it.width;
    *height = it.height;
    return True;
}

void FyGraphShowItem(Widget graph, Cardinal item)
{
    if (!isGraph(graph) || item >= model(graph).items.size() || !model(graph).items[item].parked)
        return;
    FyGraphPart& g = part(graph);
    const Item& it = model(graph).items[item];
    g.origin_x = std::max(0, it.x - fySpan / 2);
    g.origin_y = std::max(0, it.y - fySpan / 2);
    placeNodes(graph);
    FyGraphAdjustSize(graph);
}

void FyGraphShowAround(Widget graph, Widget node)
{
    if (!isGraph(graph) || !node || XtParent(node) != graph || !itemOf(node))
        return;
    FyGraphShowItem(graph, static_cast<Cardinal>(constraintOf(node).item));
}

void FyGraphManageAll(Widget graph)
{
    if (!graph)
        return;
    CompositeWidget cw = reinterpret_cast<CompositeWidget>(graph);
    std::vector<Widget> all(cw->composite.children,
                            cw->composite.children + cw->composite.num_children);
    if (!all.empty())
        XtManageChildren(all.data(), static_cast<Cardinal>(all.size()));
}

void FyGraphAdjustSize(Widget graph)
{
    if (!isGraph(graph))
        return;
    fitSize(graph);
    buildInView(graph);
}

namespace {

// The layout's far corner, margins included: worked out once for each layout, as the scroll
// bars ask for it at every move.
void layoutEnd(Widget graph, int* right, int* bottom)
{
    Model& m = model(graph);
    if (!m.endKnown) {
        XmDrawingAreaPart& da = reinterpret_cast<FyGraphWidget>(graph)->drawing_area;
        m.right = m.bottom = 0;
        for (const Item& it : m.items) {
            if (it.gone)
                continue;
            m.right = std::max(m.right, it.x + it.width + da.margin_width);
            m.bottom = std::max(m.bottom, it.y + it.height + da.margin_height);
        }
        m.endKnown = true;
    }
    *right = m.right;
    *bottom = m.bottom;
}

// Where the window starts along one axis for the part shown (from start, size long): where it
// is while that part and as much again on each side lie inside it (or the layout ends there),
// else centred on the part, inside the layout.
int windowStart(int origin, int start, int size, int length, int extent)
{
    bool before = start - size >= origin || origin == 0;
    bool after = start + 2 * size <= origin + length || origin + length >= extent;
    if (before && after)
        return origin;
    return std::clamp(start + size / 2 - fySpan / 2, 0, std::max(0, extent - fySpan));
}

} // namespace

void FyGraphExtent(Widget graph, int* originX, int* originY, int* width, int* height)
{
    *originX = *originY = *width = *height = 0;
    if (!isGraph(graph))
        return;
    *originX = part(graph).origin_x;
    *originY = part(graph).origin_y;
    layoutEnd(graph, width, height);
}

void FyGraphWindowOnto(Widget graph, int x, int y, int width, int height, int* localX, int* localY)
{
    *localX = x;
    *localY = y;
    if (!isGraph(graph))
        return;
    int right = 0, bottom = 0;
    layoutEnd(graph, &right, &bottom);
    FyGraphPart& g = part(graph);
    int originX = windowStart(g.origin_x, x, width, graph->core.width, right);
    int originY = windowStart(g.origin_y, y, height, graph->core.height, bottom);
    if (originX != g.origin_x || originY != g.origin_y) {
        g.origin_x = originX;
        g.origin_y = originY;
        placeNodes(graph);
        fitSize(graph);
    }
    *localX = std::clamp(x - g.origin_x, 0, std::max(0, graph->core.width - width));
    *localY = std::clamp(y - g.origin_y, 0, std::max(0, graph->core.height - height));
}
