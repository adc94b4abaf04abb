/* The tidy-tree layout of the graph widget, over nodes given by index: levels side by side
 * along the main axis, each subtree in a band of its own across it. It touches no widget, so
 * the graph lays out nodes that have none yet. */
#ifndef FY_TREE_LAYOUT_H
#define FY_TREE_LAYOUT_H

#include <vector>

struct FyTreeNode {
    int parent; // index of the parent node, -1 for a root; the parents form no loop
    int along; // size along the main axis (the width when levels go left to right)
    int across; // size across it
    int at; // out: where the node starts along the main axis
    int offset; // out: where it starts across it
};

struct FyTreeSpacing {
    int mainMargin; // before the first level
    int crossMargin; // before the first tree
    int child; // between a level and the next
    int sibling; // between neighbouring subtrees
};

/* Places every node: siblings and roots keep their order in nodes. The walks keep their own
 * stacks, and the work is linear in the number of nodes, however deep the tree. */
void FyLayOutTree(std::vector<FyTreeNode>& nodes, const FyTreeSpacing& spacing);

#endif
