/*
 * Builds a tree from lines that carry their depth, and keeps the nodes findable by line index and
 * by id. init links each new node into the tree and, once all are linked, tallies locations from
 * the bottom up. curState and setState save and restore what is displayed. A saved state points at
 * this tree's nodes, so it is usable only while the model lives.
 */
#include "vordix/models/JmTreeModel.h"

#include <algorithm>

#include "vordix/models/TreeState.h"

JmTreeModel::JmTreeModel() : _numNodes(0), _root(nullptr)
{
}

JmTreeModel::~JmTreeModel()
{
    JmTreeNode::destroySubtree(_root);
}

void JmTreeModel::init(const char* text)
{
    JmStr all(text ? text : "");
    std::vector<JmTreeNode*> path;
    _numNodes = 0;
    unsigned pos = all.skip(0, '\n');
    while (pos < all.length()) {
        JmStr line = all.token(pos, '\n');
        JmTreeNode* node = new JmTreeNode;
        node->init(line, _numNodes);
        if (!_root) {
            _root = node;
            node->setNodeDisplayed(1);
            path.assign(1, node);
        } else {
            place(node, path);
        }
        _byIndex.push_back(node);
        // emplace leaves an existing entry alone, so a repeated id keeps its earliest node.
        _byId.emplace(std::string(node->id(), node->id().length()), node);
        _numNodes++;
    }
    // Pre-order backwards: every node after all of its descendants.
    for (auto n = _byIndex.rbegin(); n != _byIndex.rend(); ++n)
        (*n)->countSubtreeInfoLocs();
}

// path holds the chain from the root to the node placed last. With three nodes on it, level 1 cuts
// it back to the root, while level 7 is clamped to 3 and hangs the node under the last one.
void JmTreeModel::place(JmTreeNode* node, std::vector<JmTreeNode*>& path)
{
    int64_t depth = std::clamp<int64_t>(node->level(), 1, static_cast<int64_t>(path.size()));
    path.resize(static_cast<size_t>(depth));
    path.back()->addLink(node);
    path.push_back(node);
}

JmTreeNode* JmTreeModel::find(int index) const
{
    if (index < 0 || index >= _numNodes)
        return nullptr;
    return _byIndex[static_cast<size_t>(index)];
}

JmTreeNode* JmTreeModel::findId(const JmStr& id) const
{
    auto it = _byId.find(std::string(id, id.length()));
    return it == _byId.end() ? nullptr : it->second;
}

TreeState* JmTreeModel::curState() const
{
    TreeState* state = new TreeState;
    if (!_root || !_root->displayed())
        return state;
    std::vector<JmTreeNode*> ends;
    _root->walk([&ends](JmTreeNode* n) {
        // A hidden node ends the descent, so displayed nodes below it are not recorded.
        if (!n->displayed())
            return false;
        int shown = 0;
        for (int i = 0; i < n->numImmediateChildren() && !shown; i++)
            shown = n->children(i)->displayed();
        if (!shown)
            ends.push_back(n);
        return true;
    });
    // One allocation: the array grows by a fixed step and would copy itself at every step.
    state->nodes.setMaxLength(static_cast<unsigned>(ends.size()));
    for (JmTreeNode* n : ends)
        state->nodes.append(n);
    return state;
}

void JmTreeModel::setState(const TreeState* state)
{
    if (!_root)
        return;
    _root->setDisplayed(0);
    if (!state)
        return;
    for (unsigned i = 0; i < state->nodes.length(); i++) {
        JmTreeNode* n = state->nodes[i];
        n->setNodeDisplayed(1);
        // One listed leaf brings back its ancestors and every child of each, so siblings reappear
        // even when the state does not name them.
        for (JmTreeNode* up = n->parent(); up; up = up->parent()) {
            up->setNodeDisplayed(1);
            for (int k = 0; k < up->numImmediateChildren(); k++)
                up->children(k)->setNodeDisplayed(1);
        }
    }
}
