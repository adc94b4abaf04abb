/*
 * Keeps decoded nodes in a list ordered by last use and a map from file offset to list position;
 * finding or putting a node moves it to the front, and a new one at full capacity pushes out the
 * last.
 */
#include "platform/rw/RWBTreeNode.h"

#include <utility>

const RWBTreeNode* RWBTreeNodeCache::find(RWoffset at)
{
    auto found = _index.find(at);
    if (found == _index.end())
        return nullptr;
    // Splicing relinks the element without copying it, so the iterators in _index stay valid.
    _nodes.splice(_nodes.begin(), _nodes, found->second);
    return &*found->second;
}

void RWBTreeNodeCache::put(RWBTreeNode node)
{
    auto found = _index.find(node.at);
    if (found != _index.end()) {
        *found->second = std::move(node);
        _nodes.splice(_nodes.begin(), _nodes, found->second);
        return;
    }
    if (_nodes.size() >= _capacity) {
        _index.erase(_nodes.back().at);
        _nodes.pop_back();
    }
    RWoffset at = node.at;
    _nodes.push_front(std::move(node));
    _index[at] = _nodes.begin();
}

void RWBTreeNodeCache::erase(RWoffset at)
{
    auto found = _index.find(at);
    if (found == _index.end())
        return;
    _nodes.erase(found->second);
    _index.erase(found);
}
