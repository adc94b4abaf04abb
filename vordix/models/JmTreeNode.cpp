/*
 * Parses one line into a node and builds the subtree operations on walk, whose callback decides
 * whether to go below a node. Marks are set and searched for that way, while locations are summed
 * by a walk or taken from a stored tally. The tally needs every link in place first, because
 * addLink does not update it.
 */
#include "vordix/models/JmTreeNode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

JmTreeNode::JmTreeNode()
    : _displayed(0), _selected(0), _highlighted(0), _parent(nullptr), _level(0), _index(0)
{
}

// Frees this node alone, since the child list owns no nodes; destroySubtree deletes those below.
JmTreeNode::~JmTreeNode() = default;

// The level field reads like atoi, but a number beyond 32 bits saturates instead of wrapping.
static int32_t readLevel(const JmStr& field)
{
    long v = strtol(field, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

void JmTreeNode::init(const JmStr& line, int32_t index)
{
    _index = index;
    unsigned pos = 0;
    JmStr field = line.token(pos, '|');
    if (field.length() == 0)
        return;
    _level = readLevel(field);
    _id = line.token(pos, '|');
    if (_id.length() == 0)
        return;
    field = line.token(pos, '|');
    if (field.length() == 0)
        return;
    // A single blank stands for empty data: in "1|a||Top" the two separators would count as one
    // and Top would be read as the data.
    if (field != " ")
        _data = field;
    _label = line.token(pos, '|');
    if (_label.length() == 0)
        return;
    for (;;) {
        JmStr ref = line.token(pos, ' ');
        if (ref.length() == 0)
            return;
        _infoLocs.append(ref);
    }
}

void JmTreeNode::addLink(JmTreeNode* child)
{
    child->_parent = this;
    _children.append(child);
}

void JmTreeNode::destroySubtree(JmTreeNode* node)
{
    if (!node)
        return;
    // Collect in pre-order, then delete back to front: every child goes before its parent.
    std::vector<JmTreeNode*> all;
    // Nodes cannot be deleted inside the visit, since walk reads a node's children after visit
    // returns.
    node->walk([&](JmTreeNode* n) {
        all.push_back(n);
        return true;
    });
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
}

void JmTreeNode::setDisplayed(unsigned char v)
{
    walk([v](JmTreeNode* n) {
        if (n->_index != 0)
            n->_displayed = v;
        return true;
    });
}

void JmTreeNode::setAllSelected(unsigned char v)
{
    walk([v](JmTreeNode* n) {
        n->_selected = v;
        return true;
    });
}

void JmTreeNode::setAllHighlighted(unsigned char v)
{
    walk([v](JmTreeNode* n) {
        n->_highlighted = v;
        return true;
    });
}

int JmTreeNode::descendantHighlighted() const
{
    int found = 0;
    walk([&](JmTreeNode* n) {
        if (n != this && n->_highlighted)
            found = 1;
        // Once found is set nothing more is pushed, and the nodes still waiting are just popped.
        return !found;
    });
    return found;
}

void JmTreeNode::numDisplayedChildren(int* counter) const
{
    walk([counter](JmTreeNode* n) {
        if (!n->_displayed)
            return false;
        ++*counter;
        return true;
    });
}

int JmTreeNode::anyChildrenSelected() const
{
    // Searches every visible depth, not just the direct children; a selection under a hidden node
    // does not count.
    int found = 0;
    walk([&](JmTreeNode* n) {
        if (!n->_displayed)
            return false;
        if (n != this && n->_selected)
            found = 1;
        return !found;
    });
    return found;
}

bool JmTreeNode::anyChildDisplayed() const
{
    for (unsigned i = 0; i < _children.length(); i++)
        if (_children[i]->_displayed)
            return true;
    return false;
}

void JmTreeNode::countSubtreeInfoLocs()
{
    // Leaves with 2 and 3 locations put 5 into their parent's tally, and the parent's own call
    // adds its 1 to make 6. A second pass would add everything again.
    _subtreeInfoLocs = std::max<int64_t>(_subtreeInfoLocs, 0) + numInfoLocs();
    if (_parent)
        _parent->_subtreeInfoLocs =
            std::max<int64_t>(_parent->_subtreeInfoLocs, 0) + _subtreeInfoLocs;
}

int JmTreeNode::numSubtreeInfoLocs() const
{
    if (_subtreeInfoLocs >= 0)
        return static_cast<int>(std::min<int64_t>(_subtreeInfoLocs, INT32_MAX));
    int count = 0;
    walk([&](JmTreeNode* n) {
        count += n->numInfoLocs();
        return true;
    });
    return count;
}
