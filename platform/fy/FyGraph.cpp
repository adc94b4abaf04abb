#include "platform/fy/FyGraph.h"

#include "platform/fy/FyCoreClass.h"

#include <Xm/DrawingAP.h>
#include <Xm/ManagerP.h>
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
    // The node's place in the last layout, which may lie beyond what a window position holds,
    // and whether the graph's window onto the layout leaves it out.
    int layout_x;
    int layout_y;
    Boolean parked;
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

void initialize(Widget, Widget created, ArgList, Cardinal*)
{
    part(created).arc_gc = nullptr;
    part(created).origin_x = part(created).origin_y = 0;
}

void constraintInitialize(Widget, Widget created, ArgList, Cardinal*)
{
    FyGraphConstraintPart& c = constraintOf(created);
    c.layout_x = c.layout_y = 0;
    c.parked = False;
}

void destroy(Widget w)
{
    if (part(w).arc_gc)
        XtReleaseGC(w, part(w).arc_gc);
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

struct Layout {
    bool horizontal;
    int childSpacing;
    int siblingSpacing;
    std::map<Widget, std::vector<Widget>> children;
    std::map<Widget, int> depth;
    std::map<Widget, int> band;
    std::vector<int> levelExtent; // along the main axis, per level
    std::map<Widget, std::pair<int, int>> place;

    int along(Widget w) const { return horizontal ? outerWidth(w) : outerHeight(w); }
    int across(Widget w) const { return horizontal ? outerHeight(w) : outerWidth(w); }

    // The walks keep their own stacks: a tree may nest deeper than the call stack would reach.
    // Each node before its children, with its level.
    std::vector<std::pair<Widget, int>> preOrder(Widget root)
    {
        std::vector<std::pair<Widget, int>> all, todo {{root, 0}};
        while (!todo.empty()) {
            std::pair<Widget, int> n = todo.back();
            todo.pop_back();
            all.push_back(n);
            const std::vector<Widget>& kids = children[n.first];
            for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                todo.emplace_back(*k, n.second + 1);
        }
        return all;
    }

    // Each node's level, the extent of each level and each node's band across: its own size
    // or its children's bands side by side, whichever is more.
    void measure(const std::vector<std::pair<Widget, int>>& tree)
    {
        for (const auto& [n, level] : tree) {
            depth[n] = level;
            if (static_cast<int>(levelExtent.size()) <= level)
                levelExtent.resize(static_cast<size_t>(level) + 1, 0);
            levelExtent[static_cast<size_t>(level)] =
                std::max(levelExtent[static_cast<size_t>(level)], along(n));
        }
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            Widget n = it->first;
            band[n] = std::max(across(n), span(n));
        }
    }

    // The children's bands side by side.
    int span(Widget n)
    {
        const std::vector<Widget>& kids = children[n];
        int total = 0;
        for (size_t i = 0; i < kids.size(); ++i)
            total += band[kids[i]] + (i ? siblingSpacing : 0);
        return total;
    }

    // Each node centred in its band, its children's bands centred under it.
    void position(const std::vector<std::pair<Widget, int>>& tree, int start,
                  const std::vector<int>& levelStart)
    {
        std::map<Widget, int> bandStart {{tree.front().first, start}};
        for (const auto& entry : tree) {
            Widget n = entry.first;
            int b = band[n], from = bandStart[n];
            place[n] = {levelStart[static_cast<size_t>(depth[n])], from + (b - across(n)) / 2};
            int at = from + (b - span(n)) / 2;
            for (Widget k : children[n]) {
                bandStart[k] = at;
                at += band[k] + siblingSpacing;
            }
        }
    }
};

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

void drawArcs(Widget w)
{
    if (!XtIsRealized(w))
        return;
    std::vector<Widget> nodes = managedNodes(w);
    std::set<Widget> managed(nodes.begin(), nodes.end());
    bool horizontal = part(w).orientation != XmVERTICAL;
    GC gc = arcGC(w);
    Display* dpy = XtDisplay(w);
    for (Widget child : nodes) {
        Widget p = managedParent(child, managed);
        if (!p || constraintOf(p).parked || constraintOf(child).parked)
            continue;
        int x1, y1, x2, y2;
        if (horizontal) {
            x1 = p->core.x + outerWidth(p);
            y1 = p->core.y + outerHeight(p) / 2;
            x2 = child->core.x;
            y2 = child->core.y + outerHeight(child) / 2;
        } else {
            x1 = p->core.x + outerWidth(p) / 2;
            y1 = p->core.y + outerHeight(p);
            x2 = child->core.x + outerWidth(child) / 2;
            y2 = child->core.y;
        }
        if (part(w).arc_draw_mode == 1) {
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
        } else {
            XDrawLine(dpy, XtWindow(w), gc, x1, y1, x2, y2);
        }
    }
}

void expose(Widget w, XEvent* event, Region region)
{
    if (superclass()->core_class.expose)
        superclass()->core_class.expose(w, event, region);
    drawArcs(w);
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

void changeManaged(Widget w)
{
    if (part(w).auto_layout_mode)
        FyGraphLayout(w);
    reinterpret_cast<CompositeWidgetClass>(superclass())->composite_class.change_managed(w);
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
        part(graph).auto_layout_mode && XtIsManaged(child)) {
        FyGraphLayout(graph);
        redraw(graph);
    }
    return False;
}

FyGraphClassRec fyGraphClassRec = {
    FyCoreClassPart(superclass(), "FyGraph", sizeof(FyGraphRec), initialize, resources,
                    XtNumber(resources), destroy, expose, setValues),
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
        nullptr, // destroy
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

// Windows stand at 16-bit positions, so a layout deeper or wider than that is shown through a
// window of that span: the nodes inside it are placed relative to its origin, the others are
// parked left of and above the graph, where nothing of them shows (they would otherwise wrap
// round and be drawn over the first levels). An origin that leaves every node out goes back
// to the layout's start.
const int fySpan = 32767;

bool placeInside(Widget n, int x, int y)
{
    return x >= 0 && y >= 0 && x + outerWidth(n) <= fySpan && y + outerHeight(n) <= fySpan;
}

void placeNodes(Widget graph)
{
    FyGraphPart& g = part(graph);
    std::vector<Widget> nodes = managedNodes(graph);
    bool any = false;
    for (Widget n : nodes)
        any = any || placeInside(n, constraintOf(n).layout_x - g.origin_x,
                                 constraintOf(n).layout_y - g.origin_y);
    if (!any)
        g.origin_x = g.origin_y = 0;
    for (Widget n : nodes) {
        FyGraphConstraintPart& c = constraintOf(n);
        int x = c.layout_x - g.origin_x, y = c.layout_y - g.origin_y;
        c.parked = !placeInside(n, x, y);
        if (c.parked)
            x = y = -fySpan;
        XtMoveWidget(n, static_cast<Position>(x), static_cast<Position>(y));
    }
    redraw(graph);
}

} // namespace

WidgetClass fyGraphWidgetClass = reinterpret_cast<WidgetClass>(&fyGraphClassRec);

Widget FyCreateGraph(Widget parent, const char* name, ArgList args, Cardinal numArgs)
{
    return XtCreateWidget(name, fyGraphWidgetClass, parent, args, numArgs);
}

void FyGraphLayout(Widget graph)
{
    if (!graph || !XtIsSubclass(graph, fyGraphWidgetClass))
        return;
    std::vector<Widget> nodes = managedNodes(graph);
    std::stable_sort(nodes.begin(), nodes.end(), byPosition);
    std::set<Widget> managed(nodes.begin(), nodes.end());
    FyGraphPart& g = part(graph);
    Layout layout;
    layout.horizontal = g.orientation != XmVERTICAL;
    layout.childSpacing = g.child_spacing;
    layout.siblingSpacing = g.sibling_spacing;
    std::map<Widget, Widget> parents = treeParents(nodes, managed);
    std::vector<Widget> roots;
    for (Widget n : nodes) {
        if (Widget p = parents[n])
            layout.children[p].push_back(n);
        else
            roots.push_back(n);
    }
    std::vector<std::vector<std::pair<Widget, int>>> trees;
    for (Widget r : roots) {
        trees.push_back(layout.preOrder(r));
        layout.measure(trees.back());
    }
    XmDrawingAreaPart& da = reinterpret_cast<FyGraphWidget>(graph)->drawing_area;
    int mainMargin = layout.horizontal ? da.margin_width : da.margin_height;
    int crossMargin = layout.horizontal ? da.margin_height : da.margin_width;
    std::vector<int> levelStart;
    int at = mainMargin;
    for (int extent : layout.levelExtent) {
        levelStart.push_back(at);
        at += extent + layout.childSpacing;
    }
    int start = crossMargin;
    for (const auto& tree : trees) {
        layout.position(tree, start, levelStart);
        start += layout.band[tree.front().first] + layout.siblingSpacing;
    }
    for (auto& p : layout.place) {
        FyGraphConstraintPart& c = constraintOf(p.first);
        c.layout_x = layout.horizontal ? p.second.first : p.second.second;
        c.layout_y = layout.horizontal ? p.second.second : p.second.first;
    }
    placeNodes(graph);
}

void FyGraphShowAround(Widget graph, Widget node)
{
    if (!graph || !XtIsSubclass(graph, fyGraphWidgetClass) || !node || XtParent(node) != graph ||
        !constraintOf(node).parked)
        return;
    FyGraphPart& g = part(graph);
    const FyGraphConstraintPart& c = constraintOf(node);
    g.origin_x = std::max(0, c.layout_x - fySpan / 2);
    g.origin_y = std::max(0, c.layout_y - fySpan / 2);
    placeNodes(graph);
    FyGraphAdjustSize(graph);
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
    if (!graph || !XtIsSubclass(graph, fyGraphWidgetClass))
        return;
    XmDrawingAreaPart& da = reinterpret_cast<FyGraphWidget>(graph)->drawing_area;
    int right = 0, bottom = 0;
    for (Widget n : managedNodes(graph)) {
        if (constraintOf(n).parked)
            continue;
        right = std::max(right, n->core.x + outerWidth(n));
        bottom = std::max(bottom, n->core.y + outerHeight(n));
    }
    Dimension width = static_cast<Dimension>(std::clamp(right + da.margin_width, 1, fySpan));
    Dimension height = static_cast<Dimension>(std::clamp(bottom + da.margin_height, 1, fySpan));
    XtVaSetValues(graph, XmNwidth, width, XmNheight, height, nullptr);
}
