#include "RWBTreeNode.h"

const RWBTreeNode* RWBTreeNodeCache::find(RWoffset at)
{
    auto found = _index.find(at);
    if (found == _index.end())
        return nullptr;
    _nodes.splice(_nodes.begin(), _nodes, found->second);
    return &*found->second;
}

void RWBTreeNodeCache::put(const RWBTreeNode& node)
{
    auto found = _index.find(node.at);
    if (found != _index.end()) {
        *found->second = node;
        _nodes.splice(_nodes.begin(), _nodes, found->second);
        return;
    }
    if (_nodes.size() >= _capacity) {
        _index.erase(_nodes.back().at);
        _nodes.pop_back();
    }
    _nodes.push_front(node);
    _index[node.at] = _nodes.begin();
}

void RWBTreeNodeCache::erase(RWoffset at)
{
    auto found = _index.find(at);
    if (found == _index.end())
        return;
    _nodes.erase(found->second);
    _index.erase(found);
}
