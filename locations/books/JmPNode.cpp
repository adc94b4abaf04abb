/*
 * Builds parse tree nodes and, on deleting one, deletes both its subtrees through recursive
 * destructors.
 */
#include "locations/books/JmPNode.h"

JmPNode::JmPNode() : _type(FRESH), _lchild(nullptr), _rchild(nullptr)
{
}

JmPNode::~JmPNode()
{
    destroy(_lchild);
    destroy(_rchild);
}

const char* JmPNode::className() const
{
    return "JmPNode";
}

void JmPNode::destroy(JmPNode* node)
{
    delete node;
}
