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
/* A layout past 32,767 pixels is shown a window of that span at a time (the children outside
 * it are not shown); this moves the window so that node, a child of the graph left out of it,
 * is in its middle, and fits the graph's size. */
void FyGraphShowAround(Widget graph, Widget node);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
