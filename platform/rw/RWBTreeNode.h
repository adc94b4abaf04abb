#ifndef RWBTREENODE_H
#define RWBTREENODE_H

#include "platform/rw/RWDefs.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>
#pragma GCC visibility push(default)

// One node of a disk tree as held in memory: keys in order with their values and, unless it is
// a leaf, one more child than keys.
struct RWBTreeNode {
    RWoffset at = RWNIL;
    bool leaf = true;
    std::vector<std::string> keys;
    std::vector<RWstoredValue> values;
    std::vector<RWoffset> children;
};

// The most recently used nodes of one tree, so that lookups need not decode them again.
// Nodes are written through to the file before they are put here.
class RWBTreeNodeCache {
public:
    explicit RWBTreeNodeCache(size_t capacity) : _capacity(capacity ? capacity : 1) { }

    const RWBTreeNode* find(RWoffset at);
    void put(RWBTreeNode node);
    void erase(RWoffset at);

private:
    size_t _capacity;
    std::list<RWBTreeNode> _nodes;
    std::unordered_map<RWoffset, std::list<RWBTreeNode>::iterator> _index;
};

#pragma GCC visibility pop
#endif
