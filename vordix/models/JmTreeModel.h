// The topic tree read from the structure text of a ".tree" file: one node per line, placed by
// the lines' levels. It finds nodes by line index and by id and condenses what is displayed
// into a TreeState.
#ifndef VORDIX_JM_TREE_MODEL_H
#define VORDIX_JM_TREE_MODEL_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "jmds/JmStr.h"
#include "vordix/models/JmTreeNode.h"

class TreeState;

class JmTreeModel {
public:
    JmTreeModel();
    ~JmTreeModel();
    JmTreeModel(const JmTreeModel&) = delete;
    JmTreeModel& operator=(const JmTreeModel&) = delete;

    // Builds the tree from text without comment lines; the root is displayed.
    void init(const char* text);
    JmTreeNode* root() const { return _root; }
    int32_t numNodes() const { return _numNodes; }
    JmTreeNode* find(int index) const;
    // The node of that id that comes first in line order, or null.
    JmTreeNode* findId(const JmStr& id) const;
    // A new state listing the displayed nodes that show no children; the caller owns it.
    TreeState* curState() const;
    void setState(const TreeState* state);

private:
    // Lines whose level is out of range hang under the deepest node they can reach.
    void place(JmTreeNode* node, std::vector<JmTreeNode*>& path);

    int32_t _numNodes;
    JmTreeNode* _root;
    // Filled once by init: nodes by index (line order) and the first node of every id.
    std::vector<JmTreeNode*> _byIndex;
    std::unordered_map<std::string, JmTreeNode*> _byId;
};

#endif
