// Child lists and state lists of topic-tree nodes; the array owns none of them.
#ifndef VORDIX_JM_TREE_NODE_ARRAY_H
#define VORDIX_JM_TREE_NODE_ARRAY_H

#include "jmds/JmTypedArray.h"

class JmTreeNode;

JM_POINTER_ARRAY(JmTreeNodeArray, JmTreeNode*, "JmTreeNodeArray")

#endif
