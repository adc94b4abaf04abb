// One topic of the topic tree: one line of the ".tree" structure text, its place in the tree,
// and the three marks the tree tab draws from (displayed, selected, highlighted).
#ifndef VORDIX_JM_TREE_NODE_H
#define VORDIX_JM_TREE_NODE_H

#include <cstdint>
#include <vector>

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/models/JmTreeNodeArray.h"

class JmTreeNode {
public:
    JmTreeNode();
    ~JmTreeNode();
    JmTreeNode(const JmTreeNode&) = delete;
    JmTreeNode& operator=(const JmTreeNode&) = delete;

    // Reads one line "level|id|data|label|ref ref ..."; a run of separators counts as one and
    // reading stops at the first empty field.
    void init(const JmStr& line, int32_t index);
    // Makes child the last of this node's children.
    void addLink(JmTreeNode* child);
    // Deletes the node and everything below it, children first.
    static void destroySubtree(JmTreeNode* node);

    JmStr id() const { return _id; }
    JmStr label() const { return _label; }
    JmStr nData() const { return _data; }
    int32_t level() const { return _level; }
    int32_t index() const { return _index; }
    JmTreeNode* parent() const { return _parent; }
    int numImmediateChildren() const { return static_cast<int>(_children.length()); }
    JmTreeNode* children(int i) const { return _children[static_cast<unsigned>(i)]; }
    int numInfoLocs() const { return static_cast<int>(_infoLocs.length()); }
    JmStr infoLoc(int i) const { return _infoLocs[static_cast<unsigned>(i)]; }
    unsigned char displayed() const { return _displayed; }
    unsigned char selected() const { return _selected; }
    unsigned char highlighted() const { return _highlighted; }

    void setNodeDisplayed(unsigned char v) { _displayed = v; }
    // The whole subtree; the root of the tree (index 0) keeps its own mark.
    void setDisplayed(unsigned char v);
    void setAllSelected(unsigned char v);
    void setSelected(unsigned char v) { _selected = v; }
    void setAllHighlighted(unsigned char v);
    void setHighlighted(unsigned char v) { _highlighted = v; }

    // True when a node below this one (not this one) is highlighted.
    int descendantHighlighted() const;
    // Adds 1 for every displayed node reached from here through displayed nodes.
    void numDisplayedChildren(int* counter) const;
    // Whether a child of this node is displayed.
    bool anyChildDisplayed() const;
    int anyChildrenSelected() const;
    // The locations of this node and every node below it: counted once the tree is complete
    // (countSubtreeInfoLocs), else by a walk of the subtree.
    int numSubtreeInfoLocs() const;
    // Counts the subtree's locations into the node's and its parent's tally; called on every
    // node once the tree is complete, children before their parents, it makes the counts of
    // numSubtreeInfoLocs one lookup each.
    void countSubtreeInfoLocs();

    // Visits this node and its descendants in pre-order without recursion, so that deep
    // trees cannot exhaust the stack; visit returns whether to go below the node it was given.
    template <class Visit>
    void walk(Visit visit) const;

private:
    JmStr _data;
    JmStr _label;
    JmStr _id;
    unsigned char _displayed;
    unsigned char _selected;
    unsigned char _highlighted;
    JmTreeNode* _parent;
    JmTreeNodeArray _children;
    int32_t _level;
    int32_t _index;
    int64_t _subtreeInfoLocs = -1; // -1: not counted
    JmStrArray _infoLocs;
};

template <class Visit>
void JmTreeNode::walk(Visit visit) const
{
    std::vector<const JmTreeNode*> todo(1, this);
    while (!todo.empty()) {
        const JmTreeNode* n = todo.back();
        todo.pop_back();
        if (!visit(const_cast<JmTreeNode*>(n)))
            continue;
        for (unsigned i = n->_children.length(); i > 0; i--)
            todo.push_back(n->_children[i - 1]);
    }
}

#endif
