/* The graph widget: a manager whose children are the nodes of a forest. Each child names its
 * parent node in the constraint resource "parentNode"; the widget lays the forest out as a
 * tidy tree (levels side by side, each subtree in a band of its own) and draws the arcs from
 * every node to its children. */
#ifndef FY_GRAPH_H
#define FY_GRAPH_H

#include <Xm/Xm.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

/* Instance resources. autoLayoutMode: 1 lays out whenever the managed children change, 0 only
 * on FyGraphLayout. arcDrawMode: 0 straight arcs, 1 right-angled arcs. childSpacing: the gap
 * between a level and the next; siblingSpacing: the gap between neighbouring subtrees. */
#define FyNautoLayoutMode "autoLayoutMode"
#define FyCAutoLayoutMode "AutoLayoutMode"
#define FyNarcDrawMode "arcDrawMode"
#define FyCArcDrawMode "ArcDrawMode"
#define FyNchildSpacing "childSpacing"
#define FyCChildSpacing "ChildSpacing"
#define FyNsiblingSpacing "siblingSpacing"
#define FyCSiblingSpacing "SiblingSpacing"
/* Constraint resources: the parent node (null for a root) and the position among siblings
 * (lower first; -1 keeps the order of creation). */
#define FyNparentNode "parentNode"
#define FyCParentNode "ParentNode"
#define FyNnodePosition "nodePosition"
#define FyCNodePosition "NodePosition"

extern WidgetClass fyGraphWidgetClass;

Widget FyCreateGraph(Widget parent, const char* name, ArgList args, Cardinal numArgs);
/* Places the managed children; orientation XmHORIZONTAL (the default) puts the roots at the
 * left, XmVERTICAL at the top. */
void FyGraphLayout(Widget graph);
/* Manages every child at once. */
void FyGraphManageAll(Widget graph);
/* Makes the graph just large enough for its managed children and its margins. */
void FyGraphAdjustSize(Widget graph);
/* A graph may be given its tree as items instead of taking it from its managed children: each
 * item names its parent item (one before it; -1 for a root), has a size and a widget, or none
 * yet. The graph lays the items out and draws their arcs, and asks the builder for the widgets
 * of the items coming into view only, giving it their indexes; the builder makes them (children
 * of the graph) and hands each back through FyGraphSetItemWidget. A tree of any size thus costs
 * widgets only for what is near the view. The width and height of an item with a widget are the
 * widget's; one that comes out of another size than its item had makes the graph lay out again. */
typedef struct {
    int parent;
    Dimension width;
    Dimension height;
    Widget widget;
} FyGraphItem;
typedef void (*FyGraphBuildProc)(Widget graph, XtPointer closure, const Cardinal* items,
                                 Cardinal count);
void FyGraphSetBuilder(Widget graph, FyGraphBuildProc build, XtPointer closure);
/* Lays the items out (as FyGraphLayout does) and builds those in view. */
void FyGraphSetItems(Widget graph, const FyGraphItem* items, Cardinal count);
void FyGraphSetItemWidget(Widget graph, Cardinal item, Widget widget);
/* Where the last layout put an item, which may lie beyond what a window position holds. */
Boolean FyGraphItemBox(Widget graph, Cardinal item, int* x, int* y, int* width, int* height);
/* As FyGraphShowAround, for an item. */
void FyGraphShowItem(Widget graph, Cardinal item);
/* A layout past 32,767 pixels is shown a window of that span at a time (the children outside
 * it are not shown); this moves the window so that node, a child of the graph left out of it,
 * is in its middle, and fits the graph's size. */
void FyGraphShowAround(Widget graph, Widget node);
/* Where the graph's window onto the layout starts, and the whole layout's size, margins
 * included: scroll bars span the layout, not the window. */
void FyGraphExtent(Widget graph, int* originX, int* originY, int* width, int* height);
/* Moves the graph's window onto the layout, if need be, so that the part of the layout from
 * (x, y), width by height, lies inside it with as much again on each side (as far as the layout
 * goes), and tells where that part starts in the graph: its parent shows it by placing the graph
 * at minus that. Scrolling thus goes on through a layout of any length. */
void FyGraphWindowOnto(Widget graph, int x, int y, int width, int height, int* localX, int* localY);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
