// What the topic tree displays, as the displayed nodes that show no children. The nodes belong
// to the model that made the state, which must outlive it.
#ifndef VORDIX_TREE_STATE_H
#define VORDIX_TREE_STATE_H

#include "jmds/JmStr.h"
#include "vordix/models/JmTreeNodeArray.h"
#include "vordix/controller/VordState.h"

class JmTreeModel;

class TreeState : public VordState {
public:
    // The tree-state text: the listed nodes' ids joined by ";".
    JmStr rep() const;
    // Lists the nodes named in text, in order; ids the model does not know are skipped.
    void initFromRep(const JmStr& text, const JmTreeModel* model);

    JmTreeNodeArray nodes;
};

#endif
